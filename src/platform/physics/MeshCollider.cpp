/*
 * Holds a collider's mesh and hull choice; the setters store new values, then call ShapeChanged,
 * and Shape describes the current ones.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/TypeRegistry.h"

namespace Platform {

void MeshCollider::Register(TypeRegistry& r) {
    r.AddComponent<MeshCollider>("MeshCollider")
        .Field("isTrigger", &MeshCollider::isTrigger_)
        .Field("convex", &MeshCollider::convex_)
        .Field("vertices", &MeshCollider::vertices_)
        .Field("indices", &MeshCollider::indices_);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.type = convex_ ? ColliderShape::Type::ConvexMesh : ColliderShape::Type::Mesh;
    // Points at this collider's own lists without copying, so the shape must not outlive the
    // collider, and a later SetMesh changes what it shows.
    s.vertices = &vertices_;
    s.indices = &indices_;
    return s;
}

}  // namespace Platform
