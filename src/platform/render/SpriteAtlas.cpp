/*
 * Reads a PNG sheet and the JSON table that places its pictures, and turns them into bottom-up
 * RGBA pixels, a chain of halved levels and a list of sprites with ready-made uvs. The first call
 * to Get constructs the one atlas: Load fills the base level and the list, or the constructor
 * substitutes a plain white picture, and the halvings then follow from whichever base resulted.
 * Nothing changes afterwards, so look-ups only read.
 */
#include "platform/render/SpriteAtlas.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/GeneratedAssets.h"
#include "platform/core/Log.h"

namespace Platform {

namespace {

// One level down: each pixel the mean of a 2 x 2 block (edge pixels repeat on odd sizes).
std::vector<uint8_t> Halve(const std::vector<uint8_t>& src, int w, int h, int& nw, int& nh) {
    // A side already at 1 stays at 1, so 8 x 2 goes to 4 x 1, then 2 x 1, then 1 x 1.
    nw = std::max(1, w / 2);
    nh = std::max(1, h / 2);
    std::vector<uint8_t> out(static_cast<size_t>(nw * nh * 4));
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // The clamp matters when a side is 1: the second sample then reads the
                        // same row or column again instead of running past the buffer.
                        const int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
                        sum += src[static_cast<size_t>((sy * w + sx) * 4 + c)];
                    }
                // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 11, 11 sum to 43, and
                // 45 / 4 gives 11 where plain truncation would give 10.
                out[static_cast<size_t>((y * nw + x) * 4 + c)] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

}  // namespace

SpriteAtlas::SpriteAtlas() {
    std::string error;
    if (!Load(error)) {
        Log::Error("sprite sheet: " + error + " (the build writes it; is the art tool built?)");
        width_ = height_ = 8;
        levels_.assign(1, std::vector<uint8_t>(8 * 8 * 4, 255));
        sprites_.clear();
        Sprite white;
        white.name = "White";
        white.set = "Shapes";
        white.u0 = white.v0 = 0.5f / 8;
        white.u1 = white.v1 = 7.5f / 8;
        white.width = white.height = 8;
        sprites_.push_back(white);
    }
    int w = width_, h = height_;
    while (w > 1 || h > 1) {
        int nw = 0, nh = 0;
        levels_.push_back(Halve(levels_.back(), w, h, nw, nh));
        w = nw;
        h = nh;
    }
}

bool SpriteAtlas::Load(std::string& error) {
    const std::string dir = GeneratedAssets::Dir();
    std::ifstream tableFile(dir + "/Sprites.json");
    std::ifstream imageFile(dir + "/Sprites.png", std::ios::binary);
    if (!tableFile || !imageFile) {
        error = "no Sprites.json and Sprites.png in " + dir;
        return false;
    }
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(imageFile)),
                                         std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    unsigned char* data =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!data) {
        error = "Sprites.png can't be read";
        return false;
    }
    // The file's rows run top to bottom; ours bottom to top.
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        std::copy_n(data + static_cast<size_t>((h - 1 - y) * w * 4), static_cast<size_t>(w * 4),
                    pixels.begin() + y * w * 4);
    stbi_image_free(data);

    // With exceptions off, broken JSON comes back as a discarded value, which fails the is_object
    // test below and so shares its error.
    const nlohmann::json table = nlohmann::json::parse(tableFile, nullptr, false);
    if (!table.is_object() || !table.contains("sprites") || !table["sprites"].is_array()) {
        error = "Sprites.json has no sprite list";
        return false;
    }
    std::vector<Sprite> sprites;
    for (const auto& e : table["sprites"]) {
        Sprite s;
        int x = 0, y = 0;
        // at() throws on a missing key or a wrong type; value() falls back to its default only
        // when the key is absent, so a border of the wrong type also rejects the whole table.
        try {
            s.name = e.at("name").get<std::string>();
            s.set = e.at("set").get<std::string>();
            x = e.at("x").get<int>();
            y = e.at("y").get<int>();
            s.width = e.at("width").get<int>();
            s.height = e.at("height").get<int>();
            s.border = e.value("border", 0);
            s.reach = e.value("reach", 1.0f);
        } catch (const nlohmann::json::exception&) {
            error = "Sprites.json has a malformed entry";
            return false;
        }
        if (x < 0 || y < 0 || s.width <= 0 || s.height <= 0 || x + s.width > w || y + s.height > h) {
            error = "Sprites.json places '" + s.name + "' outside the sheet";
            return false;
        }
        // Half a texel inset keeps bilinear filtering inside the picture.
        s.u0 = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
        s.v0 = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        // For x = 16 and width = 32 on a sheet 256 wide, u runs from 16.5 / 256 to 47.5 / 256. The
        // table's y is used unflipped, so it counts from the bottom row, like the pixels.
        s.u1 = (static_cast<float>(x + s.width) - 0.5f) / static_cast<float>(w);
        s.v1 = (static_cast<float>(y + s.height) - 0.5f) / static_cast<float>(h);
        sprites.push_back(std::move(s));
    }
    if (std::none_of(sprites.begin(), sprites.end(), [](const Sprite& s) { return s.name == "White"; })) {
        error = "Sprites.json has no White";
        return false;
    }
    // Members are assigned only once every check has passed, so a failed load leaves no
    // half-filled atlas behind.
    width_ = w;
    height_ = h;
    levels_.assign(1, std::move(pixels));
    sprites_ = std::move(sprites);
    return true;
}

const SpriteAtlas& SpriteAtlas::Get() {
    static const SpriteAtlas atlas;
    return atlas;
}

const Sprite* SpriteAtlas::Find(const std::string& set, const std::string& name) const {
    // With any group allowed, the first match in table order wins when two sets share a name. The
    // returned pointer stays good because sprites_ is never altered after construction.
    bool any = set.empty() || set == "Default";
    for (const Sprite& s : sprites_)
        if (s.name == name && (any || s.set == set)) return &s;
    return nullptr;
}

}  // namespace Platform
