/*
 * Keeps a capsule's authored fields and hands them out as a ColliderShape, each setter storing its
 * value and then calling ShapeChanged so that a world holding the collider is told.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/TypeRegistry.h"

namespace Platform {

void CapsuleCollider::Register(TypeRegistry& r) {
    r.AddComponent<CapsuleCollider>("CapsuleCollider")
        .Field("isTrigger", &CapsuleCollider::isTrigger_)
        .Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .EnumField("direction", &CapsuleCollider::direction_,
                   {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
}

void CapsuleCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection d) {
    direction_ = d;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    // The cast relies on the enum's values 0, 1 and 2 being the axis numbers ColliderShape uses;
    // renumbering either one would turn the capsule.
    s.axis = static_cast<int>(direction_);
    return s;
}

}  // namespace Platform
