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
    float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

// The pictures the interface, the particles and inline text sprites use, drawn by code into one
// RGBA texture when first asked for:
//   Shapes: White, RoundedRect (nine-slice), Pill (nine-slice), Circle, SoftCircle, Ring, Sparkle
//   Icons:  Coin, Star, Heart, Fish, Arrow, Gear, Check, Anchor
//   Flags:  BL (blank), AR, BR, CN, EN, IT, JP, PT, RU, SP, US
// A sprite set name picks one group; "Default" (or "") finds a sprite in any group.
class SpriteAtlas {
public:
    static const SpriteAtlas& Get();
    // nullptr when the set has no sprite of that name.
    const Sprite* Find(const std::string& set, const std::string& name) const;
    const Sprite* Find(const std::string& name) const { return Find("", name); }
    const Sprite& White() const { return *Find("White"); }

    int Width() const { return size_; }
    int Height() const { return size_; }
    // RGBA8, rows bottom to top (GL's order), premultiplied alpha off.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
    SpriteAtlas();
    int size_ = 1024;
    std::vector<uint8_t> pixels_;
    std::vector<Sprite> sprites_;
};

}  // namespace Platform
