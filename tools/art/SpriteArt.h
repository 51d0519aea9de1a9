#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Corvale::Brinholt {

// The pictures of one sprite sheet and where each lies: RGBA8 rows bottom to top (GL's order).
struct SpriteSheet {
    struct Entry {
        std::string name, set;
        int x, y, width, height, border;  // pixels; border: the nine-slice margin (0: none)
        float reach;                      // how far the shape reaches from the centre, in halves of the side
    };
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<Entry> sprites;
};

// The game's interface pictures, drawn by code (four-by-four supersampled) for the art tool, which
// writes them as the sprite sheet the runtime loads:
//   Shapes: White, RoundedRect (nine-slice), Pill (nine-slice), Circle, SoftCircle, Ring, Sparkle
//   Icons:  Coin, Star, Heart, Fish, Arrow, Gear, Check, Anchor
//   Flags:  BL (blank), AR, BR, CN, EN, IT, JP, PT, RU, SP, US
class SpriteArt {
public:
    static constexpr int kWidth = 512;
    static SpriteSheet Draw();
};

}  // namespace Corvale::Brinholt
