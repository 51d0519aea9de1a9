#include "platform/render/DrawList.h"

#include <cmath>

#include "platform/core/MathUtil.h"

namespace Platform {

uint32_t DrawList::Pack(Color c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(MathUtil::Clamp01(v) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void DrawList::Quad(const Vector3 p[4], const Vector2 uv[4], uint32_t color, float mode, float param) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order) vertices.push_back({p[k], uv[k], color, mode, param});
}

void DrawList::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc, uint32_t color) {
    vertices.push_back({a, ua, color, 0, 0});
    vertices.push_back({b, ub, color, 0, 0});
    vertices.push_back({c, uc, color, 0, 0});
}

void DrawList::SetClip(bool enabled, Vector2 min, Vector2 max) {
    // Triangles added before the first clip are unclipped: give them a run of their own, or the
    // renderer (which draws run by run) would skip them.
    if (clips.empty() && !vertices.empty()) clips.push_back({0, false, {}, {}});
    if (!clips.empty()) {
        Clip& last = clips.back();
        if (last.enabled == enabled && (!enabled || (last.min == min && last.max == max))) return;
        if (last.firstVertex == vertices.size()) {
            last = {vertices.size(), enabled, min, max};
            return;
        }
    }
    clips.push_back({vertices.size(), enabled, min, max});
}

}  // namespace Platform
