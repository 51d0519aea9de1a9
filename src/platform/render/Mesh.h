#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/MeshBounds.h"

namespace Platform {

// Triangle geometry on the CPU side: parallel vertex arrays and an index list (three per
// triangle; front faces wind so that cross(b - a, c - a) points outward). The renderer uploads a
// mesh the first time it draws it and again whenever Version() changes.
// Blend shapes store per-vertex deltas; a renderer mixes them with weights of 0..100 (100 = the
// full delta), see MeshRenderer::SetBlendShapeWeight.
class Mesh {
public:
    struct BlendShape {
        std::string name;
        std::vector<Vector3> positionDeltas;  // one per vertex
        std::vector<Vector3> normalDeltas;    // one per vertex (may be empty)
    };

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    // Vertex colours. rgb is the vertex's own colour; alpha is how much the material colour tints
    // it (1: fully, 0: not at all), so one model serves many tints (fish kinds, roof colours).
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    std::vector<BlendShape> blendShapes;
    // Faceted: the renderer lights each face with its own normal (taken from the surface in the
    // pixel shader), so vertices can be shared between faces and `normals` are not used.
    bool flatShaded = false;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    const MeshBounds& LocalBounds() const { return bounds_; }
    // Call after changing the arrays: recomputes the bounds and bumps the version.
    void Changed();
    uint64_t Version() const { return version_; }
    // Unique for the life of the process; GPU caches key on it (never on the address).
    uint64_t Uid() const { return uid_; }

    // Merges vertices of equal position, colour and uv and marks the mesh flatShaded: a faceted
    // model then costs a third to a quarter of the vertex work. Meshes with blend shapes are left
    // alone.
    void WeldFlat();
    // Writes the base mesh plus the weighted blend shapes into `out` (same topology).
    void ApplyBlendShapes(const std::vector<float>& weights, Mesh& out) const;

private:
    MeshBounds bounds_;
    uint64_t version_ = 1;
    uint64_t uid_;
};

}  // namespace Platform
