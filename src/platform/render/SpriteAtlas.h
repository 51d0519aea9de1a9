#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// One picture in the sprite atlas. uv is (u0, v0, u1, v1) with v0 at the bottom row; width and
// height are the picture's size in atlas pixels; border is the nine-slice margin in pixels
// (0: the picture stretches as a whole).
struct Sprite {
    std::string name;
    std::string set;  // "Icons", "Flags", "Shapes"
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0, height = 0;
    int border = 0;
    // How far the picture's shape reaches from its centre, as a fraction of half the picture's
    // side (1: to the edge): lets code size a disc by its radius.
    float reach = 1.0f;
    float Aspect() const {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }
};

// The pictures the interface, the particles and inline text sprites use: one RGBA sheet that the
// build writes (GeneratedAssets: Sprites.png, and Sprites.json naming each picture's set, place and
// nine-slice border), read when first asked for. A sprite set name picks one group; "Default" (or
// "") finds a sprite in any group. Without the files every look-up but "White" finds nothing (and
// one error line says why).
class SpriteAtlas {
public:
    static const SpriteAtlas& Get();
    // nullptr when the set has no sprite of that name.
    const Sprite* Find(const std::string& set, const std::string& name) const;
    const Sprite* Find(const std::string& name) const { return Find("", name); }
    const Sprite& White() const { return *Find("White"); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // RGBA8, rows bottom to top (GL's order), premultiplied alpha off.
    const std::vector<uint8_t>& Pixels() const { return levels_.front(); }
    // The picture and its halvings down to one pixel (box-filtered), for mipmapped drawing.
    const std::vector<std::vector<uint8_t>>& Levels() const { return levels_; }

private:
    SpriteAtlas();
    bool Load(std::string& error);
    int width_ = 8, height_ = 8;
    std::vector<std::vector<uint8_t>> levels_;
    std::vector<Sprite> sprites_;
};

}  // namespace Platform
