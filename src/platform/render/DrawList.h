#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {

// One corner of a drawn triangle. `uv` is in the sprite atlas (mode 0) or in the list's glyph
// picture (modes 1 and 2).
struct DrawVertex {
    Vector3 position;
    Vector2 uv;
    uint32_t color = 0xFFFFFFFF;  // RGBA8, r in the lowest byte
    // 0: sprite atlas; 1: glyph fill; 2: glyph outline (param = outline width in distance units)
    float mode = 0;
    float param = 0;
};

// A single-channel picture that glyph vertices sample (rows bottom to top). The renderer uploads
// it again whenever `version` differs from the one it holds; `pixels` stays valid while the
// producer lives.
struct DrawTexture {
    const uint8_t* pixels = nullptr;
    int size = 0;  // width and height
    uint64_t version = 0;
};

// Blended sprites and text made on the CPU, as plain records for the renderer to draw in order:
// triangles (pixels on the screen, world units in the scene), runs of them under one clip
// rectangle, and the glyph picture they sample. It knows nothing of how it is drawn; the
// renderer uploads the vertices as they stand.
struct DrawList {
    std::vector<DrawVertex> vertices;  // three per triangle
    // Pixel clip rectangle per run of triangles; the renderer applies it as a scissor on the
    // screen (world lists draw unclipped).
    struct Clip {
        size_t firstVertex = 0;
        bool enabled = false;
        Vector2 min, max;
    };
    std::vector<Clip> clips;
    // Set by whoever adds glyph vertices; empty (no pixels) for lists of sprites only.
    DrawTexture glyphs;

    static uint32_t Pack(Color c);
    // Two triangles; corners in order lower-left, upper-left, upper-right, lower-right.
    void Quad(const Vector3 p[4], const Vector2 uv[4], uint32_t color, float mode = 0, float param = 0);
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc, uint32_t color);
    void SetClip(bool enabled, Vector2 min = {}, Vector2 max = {});
    bool HasGlyphs() const { return glyphs.pixels != nullptr; }
    void Clear() {
        vertices.clear();
        clips.clear();
        glyphs = {};
    }
};

}  // namespace Platform
