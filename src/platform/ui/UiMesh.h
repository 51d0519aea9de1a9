#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {

// Interface geometry on the CPU side, ready for the renderer: world-space triangles (pixels on a
// screen canvas) textured from the sprite atlas or the font atlas. Graphics append to it; the
// renderer uploads it as is.
struct UiVertex {
    Vector3 position;
    Vector2 uv;
    uint32_t color = 0xFFFFFFFF;  // RGBA8, r in the lowest byte
    // 0: sprite atlas; 1: glyph fill; 2: glyph outline (param = outline width in distance units)
    float mode = 0;
    float param = 0;
};

struct UiMesh {
    std::vector<UiVertex> vertices;  // three per triangle
    // Pixel clip rectangle per run of triangles; the renderer applies it as a scissor.
    struct Clip {
        size_t firstVertex = 0;
        bool enabled = false;
        Vector2 min, max;
    };
    std::vector<Clip> clips;

    static uint32_t Pack(Color c);
    // Two triangles; corners in order lower-left, upper-left, upper-right, lower-right.
    void Quad(const Vector3 p[4], const Vector2 uv[4], uint32_t color, float mode = 0, float param = 0);
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc, uint32_t color);
    void SetClip(bool enabled, Vector2 min = {}, Vector2 max = {});
    void Clear() {
        vertices.clear();
        clips.clear();
    }
};

}  // namespace Platform
