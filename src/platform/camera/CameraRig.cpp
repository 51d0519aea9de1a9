#include "platform/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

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
    return 1.0f - std::exp(-std::max(dt, 0.0f) / timeConstant);
}
}  // namespace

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
        .Field("fieldOfView", &CameraRig::fieldOfView);
}

const std::vector<CameraRig*>& CameraRig::LiveRigs() { return Registry(); }

CameraRig* CameraRig::Highest() {
    CameraRig* best = nullptr;
    for (CameraRig* r : Registry())
        if (!best || r->priority >= best->priority) best = r;
    return best;
}

void CameraRig::OnEnable() {
    Registry().push_back(this);
    snapNext_ = true;
}

void CameraRig::OnDisable() { std::erase(Registry(), this); }

CameraPose CameraRig::Pose() const {
    const Transform* t = GetTransform();
    return {t->Position(), t->Rotation(), fieldOfView};
}

void CameraRig::UpdateRig(float dt) {
    if (lastUpdateFrame_ == Time::FrameCount()) return;
    lastUpdateFrame_ = Time::FrameCount();
    if (snapNext_) {
        snapNext_ = false;
        Frame(1.0f, 1.0f);
    } else {
        Frame(Weight(dt, damping), Weight(dt, rotationDamping));
    }
}

void CameraRig::SnapToTargets() {
    snapNext_ = false;
    Frame(1.0f, 1.0f);
}

void CameraRig::Frame(float positionWeight, float rotationWeight) {
    Transform* t = GetTransform();
    Transform* f = follow.Get();
    Transform* l = lookAt.Get();
    if (!f && !l) return;
    Vector3 position = t->Position();
    Quaternion rotation = t->Rotation();
    if (f) {
        Vector3 framed = f->Position() + followOffset + Quaternion::Euler(pitch, yaw, 0.0f) * Vector3(0, 0, -distance);
        position = Vector3::LerpUnclamped(position, framed, positionWeight);
    }
    // Aimed from the (possibly lagging) new position, so the target stays centred while damping.
    Vector3 aim = l ? l->Position() + lookAtOffset : f->Position() + followOffset;
    Vector3 toAim = aim - position;
    if (toAim.SqrMagnitude() > 1e-10f)
        rotation = Quaternion::Slerp(rotation, Quaternion::LookRotation(toAim), rotationWeight);
    t->SetPositionAndRotation(position, rotation);
}

}  // namespace Platform
