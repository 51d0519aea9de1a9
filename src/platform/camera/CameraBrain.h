#pragma once
#include "platform/anim/AnimationCurve.h"
#include "platform/camera/CameraPose.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {

class TypeRegistry;
class ICameraLens;

// Drives the real camera from the camera rigs: on the camera's own scene object, it moves that
// object's transform (which the renderer's camera reads) and, when the object has an ICameraLens,
// its field of view. Authored fields:
//   "blendTime"   seconds of the cross-fade when the driving rig changes, default 0.5 (0: a cut)
//   "blendCurve"  ease of the cross-fade over 0..1, default "EaseInOut"
// Every late update, on game time: each live rig frames its targets (CameraRig::UpdateRig); the
// highest-priority live rig (ties: the latest to become live) is the active one. When it changes,
// the camera blends from the previous rig's live pose (or, when that rig is gone or a blend was
// running, from the pose the camera had) to the new rig's live pose; the first rig ever found is
// cut to. A rig that is disabled or destroyed drops out at once. With no live rig the camera stays
// where it is.
class CameraBrain final : public Component {
public:
    static void Register(TypeRegistry& r);

    // The rig driving the view; nullptr before the first late update or with no live rig.
    CameraRig* ActiveRig() const { return active_.Get(); }
    bool IsBlending() const { return blending_; }
    // 0..1 of the running blend's time (not eased); 1 when none runs.
    float BlendProgress() const;
    float BlendTime() const { return blendTime; }
    void SetBlendTime(float seconds) { blendTime = seconds > 0.0f ? seconds : 0.0f; }
    // The pose written to the camera by the last late update.
    const CameraPose& CurrentPose() const { return pose_; }

protected:
    void OnLateUpdate() override;

private:
    CameraPose CameraNow() const;
    ICameraLens* Lens() const;

    // Authored.
    float blendTime = 0.5f;
    AnimationCurve blendCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);

    Ref<CameraRig> active_;
    bool hadRig_ = false;
    Ref<CameraRig> fromRig_;  // the rig blended away from, while it lives
    CameraPose from_;         // its last pose, or the frozen pose a blend starts from
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    CameraPose pose_;
};

}  // namespace Platform
