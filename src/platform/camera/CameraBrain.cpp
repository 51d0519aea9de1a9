/*
 * Picks the highest rig on each late update and writes its pose, or a blend towards it, to this
 * object's transform and lens. All rigs are updated before the choice, so both ends of a blend use
 * this frame's framing. A blend is then started or advanced, and the pose is written last.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/ICameraLens.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

void CameraBrain::Register(TypeRegistry& r) {
    r.AddComponent<CameraBrain>("CameraBrain")
        .Field("blendTime", &CameraBrain::blendTime)
        .Field("blendCurve", &CameraBrain::blendCurve);
}

float CameraBrain::BlendProgress() const {
    if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

ICameraLens* CameraBrain::Lens() const {
    return GetComponent<ICameraLens>();
}

CameraPose CameraBrain::CameraNow() const {
    const Transform* t = GetTransform();
    ICameraLens* lens = Lens();
    return {t->Position(), t->Rotation(), lens ? lens->FieldOfView() : pose_.fieldOfView};
}

void CameraBrain::OnLateUpdate() {
    const float dt = Time::DeltaTime();
    // Updating a rig moves only its own transform, so the list does not change meanwhile.
    for (CameraRig* rig : CameraRig::LiveRigs()) rig->UpdateRig(dt);

    CameraRig* best = CameraRig::Highest();
    CameraRig* current = active_.Get();
    // A rig that exists but is disabled counts as gone, so the blend away from it starts from the
    // camera's own pose.
    if (current && !current->IsActiveAndEnabled()) current = nullptr;
    bool started = false;
    if (best != current) {
        if (best && hadRig_ && blendTime > 0.0f) {
            if (current && !blending_) {
                fromRig_ = current;
                from_ = current->Pose();
            } else {
                // The previous rig is gone, or a blend is interrupted: start from what is on screen.
                fromRig_.Reset();
                from_ = CameraNow();
            }
            blending_ = true;
            started = true;
            blendElapsed_ = 0.0f;
            blendDuration_ = blendTime;
        } else {
            blending_ = false;
        }
        active_ = best;
        hadRig_ = hadRig_ || best != nullptr;
    }
    if (!best) {
        // hadRig_ stays true, so a rig that turns up later is blended to from where the camera
        // stands, not cut to.
        active_.Reset();
        blending_ = false;
        return;
    }

    CameraPose target = best->Pose();
    if (blending_) {
        // The frame that starts a blend shows progress 0. With blendTime 0.5 and steps of 0.1, the
        // next frame is at 0.2.
        if (!started) blendElapsed_ += dt;
        if (blendElapsed_ >= blendDuration_) blending_ = false;
    }
    if (blending_) {
        CameraRig* fr = fromRig_.Get();
        // Tracks the old rig while it is live; after that from_ holds the last pose read.
        if (fr && fr->IsActiveAndEnabled()) from_ = fr->Pose();
        pose_ = CameraPose::Lerp(from_, target, blendCurve.Evaluate(BlendProgress()));
    } else {
        pose_ = target;
    }
    GetTransform()->SetPositionAndRotation(pose_.position, pose_.rotation);
    if (ICameraLens* lens = Lens()) lens->SetFieldOfView(pose_.fieldOfView);
}

}  // namespace Platform
