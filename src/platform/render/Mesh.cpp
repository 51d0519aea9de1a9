/*
 * Keeps a mesh's vertex arrays, bounds and version in step, and derives welded and deformed meshes
 * from them. After the arrays are edited, Changed must run so that the bounds fit and the new
 * version makes the renderer upload again; WeldFlat and ApplyBlendShapes end with that call
 * themselves.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <map>
#include <tuple>

namespace Platform {

namespace {
uint64_t NextUid() {
    // Atomic, so meshes created on different threads still get different ids.
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh() : uid_(NextUid()) {}
// A copy is a mesh of its own: it takes a new uid, and its version starts again at 1.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      uvs(o.uvs),
      indices(o.indices),
      blendShapes(o.blendShapes),
      flatShaded(o.flatShaded),
      bounds_(o.bounds_),
      uid_(NextUid()) {}
// Assignment replaces the content but keeps this mesh's uid, so the version must rise for the
// change to be noticed.
Mesh& Mesh::operator=(const Mesh& o) {
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    uvs = o.uvs;
    indices = o.indices;
    blendShapes = o.blendShapes;
    flatShaded = o.flatShaded;
    bounds_ = o.bounds_;
    ++version_;
    return *this;
}

void Mesh::Changed() {
    bounds_ = MeshBounds();
    for (const Vector3& p : positions) bounds_.Encapsulate(p);
    // The other arrays are brought to the length of `positions`: missing entries get defaults and
    // surplus ones are cut, so one index is valid in all four.
    if (normals.size() != positions.size()) normals.resize(positions.size(), Vector3::Up());
    if (colors.size() != positions.size()) colors.resize(positions.size(), Color::White());
    if (uvs.size() != positions.size()) uvs.resize(positions.size(), Vector2());
    ++version_;
}

void Mesh::WeldFlat() {
    // The deltas are stored by vertex index, which merging would shift.
    if (!blendShapes.empty()) return;
    using Key = std::tuple<float, float, float, float, float, float, float, float, float>;
    std::map<Key, uint32_t> seen;
    std::vector<uint32_t> remap(positions.size());
    Mesh out;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vector3& p = positions[i];
        const Color& c = colors[i];
        const Vector2& uv = uvs[i];
        // The normal is left out of the key, since flat shading does not use it and it would keep
        // the faces' corners apart. A box from MeshBuilder::Box, 12 triangles with 36 vertices,
        // comes down to its 8 corners. Equality is exact, with no tolerance.
        Key k{p.x, p.y, p.z, c.r, c.g, c.b, c.a, uv.x, uv.y};
        auto [it, added] = seen.emplace(k, static_cast<uint32_t>(out.positions.size()));
        if (added) {
            out.positions.push_back(p);
            out.normals.push_back(normals[i]);
            out.colors.push_back(c);
            out.uvs.push_back(uv);
        }
        remap[i] = it->second;
    }
    for (uint32_t& i : indices) i = remap[i];
    positions = std::move(out.positions);
    normals = std::move(out.normals);
    colors = std::move(out.colors);
    uvs = std::move(out.uvs);
    flatShaded = true;
    Changed();
}

void Mesh::ApplyBlendShapes(const std::vector<float>& weights, Mesh& out) const {
    // Colours, uvs and indices do not deform, so they are copied only when the counts differ;
    // repeated calls into the same `out` rewrite just positions and normals.
    if (out.positions.size() != positions.size() || out.indices.size() != indices.size()) {
        out.name = name;
        out.colors = colors;
        out.uvs = uvs;
        out.indices = indices;
    }
    // Start from the base each time, or the deltas of successive calls would add up.
    out.positions = positions;
    out.normals = normals;
    for (size_t s = 0; s < blendShapes.size() && s < weights.size(); ++s) {
        // A weight of 50 adds half of each delta. Shapes beyond the end of `weights` count as 0.
        float w = weights[s] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& bs = blendShapes[s];
        for (size_t i = 0; i < bs.positionDeltas.size() && i < out.positions.size(); ++i)
            out.positions[i] += bs.positionDeltas[i] * w;
        for (size_t i = 0; i < bs.normalDeltas.size() && i < out.normals.size(); ++i)
            out.normals[i] += bs.normalDeltas[i] * w;
    }
    if (!blendShapes.empty())
        for (Vector3& n : out.normals) n = n.Normalized();
    out.Changed();
}

}  // namespace Platform
