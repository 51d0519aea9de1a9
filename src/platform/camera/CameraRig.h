#pragma once
#include <cstdint>
#include <vector>

#include "platform/camera/CameraPose.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Platform {

class TypeRegistry;

// A virtual camera: a pose that frames a target, which drives the real camera while it has the
// highest priority among the live rigs (see CameraBrain). Authored fields:
//   "priority"        int, default 10; the highest live rig drives the view
//   "follow"          transform to frame, may be empty
//   "lookAt"          transform to aim at, may be empty (then the rig aims at "follow")
//   "distance"        world units from the framed point, default 20
//   "pitch", "yaw"    degrees of the viewing direction (pitch down from level, yaw the heading),
//                     defaults 45 and 0: the rig sits `distance` behind and above the point
//   "followOffset"    world-space offset added to the follow target's position, default 0
//   "lookAtOffset"    world-space offset added to the look-at target's position, default 0
//   "damping"         seconds for the position to close most of the gap to its framing (an
//                     exponential time constant), default 0 = rigid
//   "rotationDamping" the same for the rotation, default 0
//   "fieldOfView"     degrees, default 60
//   "fitWidth"        world units of width kept in view across the framed point, default 0 = off:
//                     on a screen too narrow for it (a phone held upright) the rig moves back
//                     along its viewing direction instead of cutting the sides off
//   "lookAhead"       seconds, default 0: the framed point leads the follow target by its
//                     horizontal velocity times this, at most "maxLookAhead" world units (default
//                     8), so a moving target sees more of where it is heading; the lead eases in
//                     and out with "leadDamping" (seconds, default 0.6)
// Without "follow" the rig keeps its own position; without either target it keeps its own pose.
// The rig writes its framed pose to its own transform when a brain updates it (once a frame, in
// the brain's late update, after every component moved its targets); a newly enabled rig starts at
// its framing without damping. A live rig is enabled on an active object.
class CameraRig final : public Component {
public:
    static void Register(TypeRegistry& r);

    int Priority() const { return priority; }
    void SetPriority(int p) { priority = p; }
    Transform* Follow() const { return follow.Get(); }
    void SetFollow(Transform* t) { follow = t; }
    Transform* LookAt() const { return lookAt.Get(); }
    void SetLookAt(Transform* t) { lookAt = t; }
    float FieldOfView() const { return fieldOfView; }
    // The distance the rig frames from, after fitWidth on the current screen.
    float FramingDistance() const;
    Vector3 Lead() const { return lead_; }

    // The pose the rig asks for now: its transform's world pose and its field of view.
    CameraPose Pose() const;
    // Frames the targets with damping over `dt` seconds; at most once per frame (later calls in
    // the same frame do nothing).
    void UpdateRig(float dt);
    // Jumps to the framing without damping (after a target was teleported).
    void SnapToTargets();

    // Live rigs in the order they became live (the latest last). Good until a rig is enabled,
    // disabled or destroyed.
    static const std::vector<CameraRig*>& LiveRigs();
    // Of the live rigs, the one with the highest priority; among equals the latest to become live.
    static CameraRig* Highest();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Frame(float positionWeight, float rotationWeight);

    // Authored.
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    float distance = 20.0f;
    float pitch = 45.0f;
    float yaw = 0.0f;
    Vector3 followOffset;
    Vector3 lookAtOffset;
    float damping = 0.0f;
    float rotationDamping = 0.0f;
    float fieldOfView = 60.0f;
    float fitWidth = 0.0f;
    float lookAhead = 0.0f;
    float maxLookAhead = 8.0f;
    float leadDamping = 0.6f;

    void UpdateLead(float dt, bool snap);
    Vector3 lead_;
    Vector3 lastFollow_;
    bool hasLastFollow_ = false;

    long lastUpdateFrame_ = -1;
    bool snapNext_ = true;

    // Results of the framing's math kept with the bits of what they were worked from, since the
    // authored fields, the screen and the step rarely change: each is recomputed when any input
    // differs (a debug build checks the kept value against the plain one).
    struct KeptWeight {
        float dt = 0.0f, timeConstant = 0.0f, weight = 0.0f;
        bool kept = false;
        float Of(float dt, float timeConstant);
    };
    KeptWeight positionWeight_, rotationWeight_, leadWeight_;
    // The framed point's offset from the followed one, and what it is worked from.
    Vector3 ViewOffset();
    struct ViewKey {
        float pitch, yaw, fitWidth, distance, fieldOfView;
        int screenWidth, screenHeight;
    };
    ViewKey viewKey_{};
    Vector3 viewOffset_;
    bool viewKept_ = false;
};

}  // namespace Platform
