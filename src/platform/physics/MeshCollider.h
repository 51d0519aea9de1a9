#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace Platform {

class TypeRegistry;

// A triangle mesh in object space: `vertices` and `indices` (three per triangle), set in code with
// SetMesh or authored. With `convex` the collider is the convex hull of the vertices. A mesh that
// is not convex collides only as a static or kinematic shape: on a moving (dynamic) body the hull
// is used instead, and two non-convex meshes never touch each other.
// Authored fields: isTrigger, convex, vertices, indices.
class MeshCollider final : public Collider {
public:
    static void Register(TypeRegistry& r);

    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);
    ColliderShape Shape() const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    bool convex_ = false;
};

}  // namespace Platform
