/*
 * Works out where a virtual camera should be and moves the rig's transform there. UpdateRig first
 * refreshes the lead from the followed target's motion, then Frame adds that lead and ViewOffset
 * to the target's position and eases the transform towards the result. Live rigs share one static
 * list, which OnEnable and OnDisable maintain and Highest searches. Enabling a rig makes its next
 * update snap; the weights and the view offset are kept between updates until an input changes.
 */
#include "platform/camera/CameraRig.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
// Rigs register while live; the registry never holds a rig past its OnDisable (which also runs
// before destruction), so its pointers are always good.
std::vector<CameraRig*>& Registry() {
    static std::vector<CameraRig*> rigs;
    return rigs;
}

float Weight(float dt, float timeConstant) {
    if (timeConstant <= 0.0f) return 1.0f;
    // Exponential easing does not depend on the frame rate: towards a still target, two steps of
    // 0.05 leave the same gap as one of 0.1. A step equal to timeConstant closes about 63% of it.
    return 1.0f - std::exp(-std::max(dt, 0.0f) / timeConstant);
}

bool SameBits(float a, float b) {
    // Unlike ==, this matches a NaN with the same NaN and tells 0 from -0.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

float CameraRig::KeptWeight::Of(float stepDt, float constant) {
    if (!kept || !SameBits(stepDt, dt) || !SameBits(constant, timeConstant)) {
        weight = Weight(stepDt, constant);
        dt = stepDt;
        timeConstant = constant;
        kept = true;
    }
    assert(SameBits(weight, Weight(stepDt, constant)) && "the kept weight is the computed one");
    return weight;
}

Vector3 CameraRig::ViewOffset() {
    // The screen size belongs to the key because FramingDistance depends on it, so a resize or a
    // turned phone recomputes the offset.
    const ViewKey key{pitch, yaw, fitWidth, distance, fieldOfView, Screen::Width(), Screen::Height()};
    static_assert(sizeof(ViewKey) == 7 * sizeof(float), "no padding bytes in the compared key");
    if (!viewKept_ || std::memcmp(&key, &viewKey_, sizeof key) != 0) {
        viewOffset_ = Quaternion::Euler(pitch, yaw, 0.0f) * Vector3(0, 0, -FramingDistance());
        viewKey_ = key;
        viewKept_ = true;
    }
#ifndef NDEBUG
    const Vector3 plain = Quaternion::Euler(pitch, yaw, 0.0f) * Vector3(0, 0, -FramingDistance());
    assert((std::memcmp(&plain, &viewOffset_, sizeof plain) == 0 || plain != plain) &&
           "the kept offset is the computed one");
#endif
    return viewOffset_;
}

void CameraRig::Register(TypeRegistry& r) {
    r.AddComponent<CameraRig>("CameraRig")
        .Field("priority", &CameraRig::priority)
        .Field("follow", &CameraRig::follow)
        .Field("lookAt", &CameraRig::lookAt)
        .Field("distance", &CameraRig::distance)
        .Field("pitch", &CameraRig::pitch)
        .Field("yaw", &CameraRig::yaw)
        .Field("followOffset", &CameraRig::followOffset)
        .Field("lookAtOffset", &CameraRig::lookAtOffset)
        .Field("damping", &CameraRig::damping)
        .Field("rotationDamping", &CameraRig::rotationDamping)
        .Field("fieldOfView", &CameraRig::fieldOfView)
        .Field("fitWidth", &CameraRig::fitWidth)
        .Field("lookAhead", &CameraRig::lookAhead)
        .Field("maxLookAhead", &CameraRig::maxLookAhead)
        .Field("leadDamping", &CameraRig::leadDamping);
}

const std::vector<CameraRig*>& CameraRig::LiveRigs() {
    return Registry();
}

CameraRig* CameraRig::Highest() {
    CameraRig* best = nullptr;
    // The list is in enabling order and >= lets a later rig win a tie: priorities 10, 20, 20 pick
    // the third.
    for (CameraRig* r : Registry())
        if (!best || r->priority >= best->priority) best = r;
    return best;
}

void CameraRig::OnEnable() {
    Registry().push_back(this);
    snapNext_ = true;
    hasLastFollow_ = false;
    lead_ = {};
}

float CameraRig::FramingDistance() const {
    // Without a screen size there is no aspect to divide by, so the authored distance stands.
    if (fitWidth <= 0.0f || Screen::Width() <= 0 || Screen::Height() <= 0) return distance;
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    const float halfTan = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * MathUtil::Deg2Rad * 0.5f);
    // The width visible at distance d is 2 * d * halfTan * aspect, solved here for d. With a 90
    // degree field of view, aspect 0.5 and fitWidth 20, that is 10 / (1 * 0.5) = 20: a distance of
    // 15 is raised to 20, one of 30 stays.
    return std::max(distance, fitWidth * 0.5f / (halfTan * aspect));
}

void CameraRig::UpdateLead(float dt, bool snap) {
    Transform* f = follow.Get();
    if (!f || lookAhead <= 0.0f) {
        lead_ = {};
        return;
    }
    const Vector3 now = f->Position();
    Vector3 wanted;
    // A velocity needs an earlier position and a step long enough to divide by.
    if (hasLastFollow_ && dt > 1e-5f) {
        Vector3 v = (now - lastFollow_) / dt;
        v.y = 0;
        wanted = v * lookAhead;
        // Only the length is capped, the heading stays: 10 units per second with lookAhead 1 and
        // maxLookAhead 8 leads by 8.
        if (wanted.Magnitude() > maxLookAhead) wanted = wanted.Normalized() * maxLookAhead;
    }
    // Stored on a snap too, so the next update measures motion from the new place and not across
    // the jump.
    lastFollow_ = now;
    hasLastFollow_ = true;
    // A jump of the target (a teleport, a scene start) is not a velocity: no lead from it.
    if (snap) wanted = {};
    lead_ = snap ? wanted : Vector3::LerpUnclamped(lead_, wanted, leadWeight_.Of(dt, leadDamping));
}

void CameraRig::OnDisable() {
    std::erase(Registry(), this);
}

CameraPose CameraRig::Pose() const {
    const Transform* t = GetTransform();
    return {t->Position(), t->Rotation(), fieldOfView};
}

void CameraRig::UpdateRig(float dt) {
    // A second call in the same frame would apply the damping twice.
    if (lastUpdateFrame_ == Time::FrameCount()) return;
    lastUpdateFrame_ = Time::FrameCount();
    if (snapNext_) {
        snapNext_ = false;
        UpdateLead(dt, true);
        Frame(1.0f, 1.0f);
    } else {
        UpdateLead(dt, false);
        Frame(positionWeight_.Of(dt, damping), rotationWeight_.Of(dt, rotationDamping));
    }
}

// lastUpdateFrame_ is left alone, so an UpdateRig later in the same frame still runs, damped, from
// the snapped pose.
void CameraRig::SnapToTargets() {
    snapNext_ = false;
    hasLastFollow_ = false;
    UpdateLead(0.0f, true);
    Frame(1.0f, 1.0f);
}

void CameraRig::Frame(float positionWeight, float rotationWeight) {
    Transform* t = GetTransform();
    Transform* f = follow.Get();
    Transform* l = lookAt.Get();
    if (!f && !l) return;
    Vector3 position = t->Position();
    Quaternion rotation = t->Rotation();
    // The followed point; the sums run left to right, so the framed point adds the offset to it.
    Vector3 followed;
    if (f) {
        followed = f->Position() + followOffset + lead_;
        Vector3 framed = followed + ViewOffset();
        position = Vector3::LerpUnclamped(position, framed, positionWeight);
    }
    // Aimed from the (possibly lagging) new position, so the target stays centred while damping.
    Vector3 aim = l ? l->Position() + lookAtOffset : followed;
    // Without a lookAt, followed has been set above, as the early return leaves at least one
    // target.
    Vector3 toAim = aim - position;
    // When the rig sits on its aim point there is no direction to look along, so the rotation is
    // kept.
    if (toAim.SqrMagnitude() > 1e-10f)
        rotation = Quaternion::Slerp(rotation, Quaternion::LookRotation(toAim), rotationWeight);
    t->SetPositionAndRotation(position, rotation);
}

}  // namespace Platform
