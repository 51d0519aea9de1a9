#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/render/Matrix4.h"
#include "platform/render/Mesh.h"

namespace Platform {

// Builds low-poly meshes in code from primitive pieces. Pieces are placed through a transform
// stack (Push/Pop) so a model reads like a small scene. Flat pieces get one normal per face (the
// faceted look of a casual game); `smooth` pieces share normals.
// Every triangle takes an `inside` point: the builder winds it to face away from that point, so
// pieces are correct without hand-checking each winding.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& target) : mesh_(target) {}

    void Push(Vector3 position, Quaternion rotation = Quaternion::Identity(), Vector3 scale = Vector3::One());
    void Pop();

    void Triangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector3 inside);
    // a, b, c, d around the quad's rim.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector3 inside);
    void Box(Vector3 center, Vector3 size, Color color);
    // A tapered cylinder (a cone when radiusTop is 0) standing on `base`, axis +y.
    void Cylinder(Vector3 base, float radiusBottom, float radiusTop, float height, int segments, Color color,
                  bool smooth = false, bool caps = true);
    void Sphere(Vector3 center, Vector3 radii, int rings, int segments, Color color, bool smooth = false);
    // Revolves a profile of (radius, height) points, bottom to top, around +y. colors[i] paints the
    // band from point i to i + 1 (the last colour repeats). `wobble` varies the radius per segment
    // (deterministic), for rocks and islands.
    void Lathe(Vector3 base, const std::vector<Vector2>& profile, int segments,
               const std::vector<Color>& colors, float wobble = 0.0f, unsigned seed = 1);
    // A flat polygon (convex, in the xz plane at height y) extruded up by `height`, slightly
    // shrunk toward the top by `taper` (0: straight walls).
    void Extrude(const std::vector<Vector2>& outline, float y, float height, float taper, Color side,
                 Color top, bool bottom = true);
    // A gabled roof on a w x d footprint at height y, ridge along x.
    void GableRoof(Vector3 base, float width, float depth, float height, float overhang, Color color,
                   Color gable);

    // Smooth vertex with explicit normal and uv (plane, sail and water grids).
    uint32_t Vertex(Vector3 p, Vector3 n, Color c, Vector2 uv = {});
    void Index(uint32_t a, uint32_t b, uint32_t c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }

    Matrix4 Current() const { return stack_.empty() ? Matrix4::Identity() : stack_.back(); }

private:
    Mesh& mesh_;
    std::vector<Matrix4> stack_;
};

}  // namespace Platform
