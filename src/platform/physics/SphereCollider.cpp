/*
 * Registers a sphere's authored fields and describes it as a ColliderShape. The setters store the
 * value before calling ShapeChanged, and call it even when the value is unchanged.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/TypeRegistry.h"

namespace Platform {

void SphereCollider::Register(TypeRegistry& r) {
    r.AddComponent<SphereCollider>("SphereCollider")
        .Field("isTrigger", &SphereCollider::isTrigger_)
        .Field("center", &SphereCollider::center_)
        .Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

// Centre and radius go out as authored, with no scale applied.
ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

}  // namespace Platform
