#include "platform/render/Mesh.h"

#include <atomic>

namespace Platform {

namespace {
uint64_t NextUid() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh() : uid_(NextUid()) {}
Mesh::Mesh(const Mesh& o)
    : name(o.name), positions(o.positions), normals(o.normals), colors(o.colors), uvs(o.uvs), indices(o.indices),
      blendShapes(o.blendShapes), bounds_(o.bounds_), uid_(NextUid()) {}
Mesh& Mesh::operator=(const Mesh& o) {
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    uvs = o.uvs;
    indices = o.indices;
    blendShapes = o.blendShapes;
    bounds_ = o.bounds_;
    ++version_;
    return *this;
}

void Mesh::Changed() {
    bounds_ = Bounds();
    for (const Vector3& p : positions) bounds_.Encapsulate(p);
    if (normals.size() != positions.size()) normals.resize(positions.size(), Vector3::Up());
    if (colors.size() != positions.size()) colors.resize(positions.size(), Color::White());
    if (uvs.size() != positions.size()) uvs.resize(positions.size(), Vector2());
    ++version_;
}

void Mesh::ApplyBlendShapes(const std::vector<float>& weights, Mesh& out) const {
    if (out.positions.size() != positions.size() || out.indices.size() != indices.size()) {
        out.name = name;
        out.colors = colors;
        out.uvs = uvs;
        out.indices = indices;
    }
    out.positions = positions;
    out.normals = normals;
    for (size_t s = 0; s < blendShapes.size() && s < weights.size(); ++s) {
        float w = weights[s] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& bs = blendShapes[s];
        for (size_t i = 0; i < bs.positionDeltas.size() && i < out.positions.size(); ++i)
            out.positions[i] += bs.positionDeltas[i] * w;
        for (size_t i = 0; i < bs.normalDeltas.size() && i < out.normals.size(); ++i) out.normals[i] += bs.normalDeltas[i] * w;
    }
    if (!blendShapes.empty())
        for (Vector3& n : out.normals) n = n.Normalized();
    out.Changed();
}

}  // namespace Platform
