/*
 * Computes small greyscale patterns from texel coordinates and caches each under its name. Find
 * picks a formula, Make runs it over every texel and packs the result into bytes, and Hash
 * supplies repeatable variation, so a pattern comes out the same on every run.
 */
#include "platform/render/TextureLibrary.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace Platform {

namespace {

float Hash(int x, int y) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on. The low 16 bits are
    // scaled to 0 to 1, both ends included; Hash(0, 0) is exactly 0.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

using Texel = std::function<void(int x, int y, float rgb[3])>;

std::unique_ptr<TextureImage> Make(const std::string& name, int size, const Texel& f) {
    auto t = std::make_unique<TextureImage>();
    t->name = name;
    t->width = t->height = size;
    t->pixels.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float c[3] = {1, 1, 1};
            f(x, y, c);
            size_t i = static_cast<size_t>((y * size + x) * 4);
            // Clamping comes before the conversion, since a value outside 0 to 1 would not fit a
            // byte. 0.8 is stored as 204.
            for (int k = 0; k < 3; ++k)
                t->pixels[i + static_cast<size_t>(k)] =
                    static_cast<uint8_t>(std::lround(std::fmin(std::fmax(c[k], 0.0f), 1.0f) * 255));
            t->pixels[i + 3] = 255;
        }
    return t;
}

}  // namespace

const TextureImage* TextureLibrary::Find(const std::string& name) {
    // Entries are never removed and each image sits behind its own pointer, so returned addresses
    // hold while the cache grows.
    static std::map<std::string, std::unique_ptr<TextureImage>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.get();
    std::unique_ptr<TextureImage> t;
    if (name == "Checker") {
        t = Make(name, 64, [](int x, int y, float c[3]) {
            // Eight squares fit along each side, an even number, so the alternation carries on
            // across the seam when the texture repeats.
            float v = ((x / 8 + y / 8) % 2) ? 1.0f : 0.8f;
            c[0] = c[1] = c[2] = v;
        });
    } else if (name == "Planks") {
        t = Make(name, 64, [](int x, int y, float c[3]) {
            // Four planks of 16 rows, each with its own grain phase and brightness from Hash; the
            // lowest row of each is darkened to 0.65 as the gap.
            int plank = y / 16;
            float grain = 0.92f + 0.08f * std::sin(static_cast<float>(x) * 0.35f +
                                                   static_cast<float>(plank) * 2.0f + Hash(plank, 0) * 6.0f);
            float gap = (y % 16 == 0) ? 0.65f : 1.0f;
            float v = grain * gap * (0.9f + 0.1f * Hash(plank, 1));
            c[0] = c[1] = c[2] = v;
        });
    } else if (name == "Stripes") {
        t = Make(name, 64, [](int x, int, float c[3]) {
            float v = (x / 16) % 2 ? 1.0f : 0.75f;
            c[0] = c[1] = c[2] = v;
        });
    } else if (name == "Sand") {
        t = Make(name, 64, [](int x, int y, float c[3]) {
            float v = 0.9f + 0.1f * Hash(x, y);
            c[0] = c[1] = c[2] = v;
        });
    } else if (name == "Grid") {
        t = Make(name, 64, [](int x, int y, float c[3]) {
            // Lines fall on rows and columns 0 and 32, so the spacing stays 32 texels across
            // repeats.
            float v = (x % 32 == 0 || y % 32 == 0) ? 0.7f : 1.0f;
            c[0] = c[1] = c[2] = v;
        });
    }
    // Unknown names are not cached; each such call walks the whole chain again.
    if (!t) return nullptr;
    return cache.emplace(name, std::move(t)).first->second.get();
}

}  // namespace Platform
