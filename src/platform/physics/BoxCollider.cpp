/*
 * Keeps a box's centre and size, and builds a ColliderShape from them afresh on each request.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/TypeRegistry.h"

namespace Platform {

void BoxCollider::Register(TypeRegistry& r) {
    r.AddComponent<BoxCollider>("BoxCollider")
        .Field("isTrigger", &BoxCollider::isTrigger_)
        .Field("center", &BoxCollider::center_)
        .Field("size", &BoxCollider::size_);
}

void BoxCollider::SetCenter(Vector3 c) {
    // Stored first, so a Shape() call made during ShapeChanged reads the new centre.
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Box;
    s.center = center_;
    // Full edge lengths with no world scale applied: 1, 1, 1 by default.
    s.size = size_;
    return s;
}

}  // namespace Platform
