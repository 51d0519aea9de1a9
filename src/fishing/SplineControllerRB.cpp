#include "fishing/SplineControllerRB.h"

#include <cstddef>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/RigidBody.h"
#include "platform/spline/SplinePath.h"

namespace Corvale::Brinholt {

using Platform::Vector3;

namespace {
// 0 at the start, 1 at the end; a closed path would wrap the distance round the loop, the follower
// wants the end instead.
float RelativePositionOn(const Platform::SplinePath* path, float distance) {
    const float length = path ? path->Length() : 0.0f;
    if (length <= 0.0f || distance >= length) return 1.0f;
    return path->PercentAtDistance(distance);
}
}  // namespace

float SplineControllerRB::RelativePosition(float distance) const {
    return RelativePositionOn(Path.Get(), distance);
}

Vector3 SplineControllerRB::PointAt(float distance) const {
    const Platform::SplinePath* path = Path.Get();
    return (path ? path->PositionAtDistance(distance) : Vector3::Zero()) + Offset;
}

void SplineControllerRB::OnStart() {
    rb = GetComponent<Platform::RigidBody>();
    self_ = GetTransform();
    if (const Platform::SplinePath* path = Path.Get())
        Offset = self_->Position() - path->PositionAtDistance(Distance);
}

void SplineControllerRB::OnPhysicsStep() {
    Platform::Transform* self = self_;
    const Platform::SplinePath* path = Path.Get();
    if (!path) return;
    Platform::RigidBody* body = rb.Get();
    Distance += Speed * Platform::Time::DeltaTime();
    // RelativePositionOn(path, Distance) >= 1, through the cursor, which holds the path's length.
    if (path->ReachedEnd(Distance, cursor_)) Distance = 0.0f;
    // Distance is now below the length, where the path's point at Distance and its orientation at
    // the relative position of Distance belong to one sample: one table lookup instead of two. Only
    // a negative (authored) start differs: its relative position is 0, the path's start. The pose's
    // rotation is not normalised, which the transform does anyway.
    const Platform::SplinePath::Pose here = path->PoseAtDistance(Distance, cursor_);
    const Vector3 target = here.position + Offset;
    const Platform::Quaternion rotation = Distance >= 0.0f ? here.rotation : path->RotationAtPercent(0.0f);
    if (body) {
        body->MovePosition(target);
        self->SetRotation(rotation);
    } else {
        self->SetPositionAndRotation(target, rotation);
    }
}

void SplineControllerRB::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SplineControllerRB>("SplineControllerRB")
        .Field("Distance", &SplineControllerRB::Distance)
        .Field("Path", &SplineControllerRB::Path);
}

}  // namespace Corvale::Brinholt
