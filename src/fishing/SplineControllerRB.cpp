#include "fishing/SplineControllerRB.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/RigidBody.h"
#include "platform/spline/SplinePath.h"

namespace Corvale::Brinholt {

using Platform::Vector3;

float SplineControllerRB::RelativePosition(float distance) const {
    const Platform::SplinePath* path = Path.Get();
    if (!path || path->Length() <= 0.0f) return 1.0f;
    // A closed path would wrap the distance round the loop; the follower wants the end instead.
    if (distance >= path->Length()) return 1.0f;
    return path->PercentAtDistance(distance);
}

Vector3 SplineControllerRB::PointAt(float distance) const {
    const Platform::SplinePath* path = Path.Get();
    return (path ? path->PositionAtDistance(distance) : Vector3::Zero()) + Offset;
}

void SplineControllerRB::OnStart() {
    rb = GetComponent<Platform::RigidBody>();
    if (const Platform::SplinePath* path = Path.Get()) Offset = GetTransform()->Position() - path->PositionAtDistance(Distance);
}

void SplineControllerRB::OnPhysicsStep() {
    const Platform::SplinePath* path = Path.Get();
    if (!path) return;
    Distance += Speed * Platform::Time::DeltaTime();
    if (RelativePosition(Distance) >= 1.0f) Distance = 0.0f;
    const Vector3 target = PointAt(Distance);
    if (Platform::RigidBody* body = rb.Get()) body->MovePosition(target);
    else GetTransform()->SetPosition(target);
    GetTransform()->SetRotation(path->RotationAtPercent(RelativePosition(Distance)));
}

void SplineControllerRB::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SplineControllerRB>("SplineControllerRB")
        .Field("Distance", &SplineControllerRB::Distance)
        .Field("Path", &SplineControllerRB::Path);
}

}  // namespace Corvale::Brinholt
