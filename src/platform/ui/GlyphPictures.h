#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

// A font's distance-field glyph pictures by code point, kept between runs in the cache folder.
// stb_truetype makes each one by measuring every texel against every edge of the outline, about
// half a millisecond a glyph: the texts of the first screen alone took a dozen milliseconds before
// frame one. Read on the start-up thread that makes the fonts; written at the end of a run that
// made new ones. The atlas places pictures as they are first drawn, read or made alike.
class GlyphPictures {
public:
    struct Picture {
        int width = 0, height = 0;    // texels; 0 for a glyph with nothing to draw (a space)
        int xoff = 0, yoff = 0;       // the picture's top-left from the pen, texels, y down
        std::vector<uint8_t> texels;  // rows top to bottom
    };

    const Picture* Find(uint32_t codepoint) const;
    void Put(uint32_t codepoint, Picture picture);
    size_t Count() const { return pictures_.size(); }
    // Pictures were put since the last Read or Write.
    bool Changed() const { return changed_; }

    // Replaces what is held with the file's pictures when it was written for `key` and is whole;
    // otherwise (missing, another key, cut short, out of bounds) keeps nothing and returns false.
    bool Read(const std::string& path, uint64_t key);
    // Best effort: written aside and renamed over the file, so a reader never sees half of one.
    bool Write(const std::string& path, uint64_t key);

    // Bounds a file is held to.
    static constexpr int kMaxSide = 512;
    static constexpr uint32_t kMaxCount = 65536;

private:
    std::unordered_map<uint32_t, Picture> pictures_;
    bool changed_ = false;
};

}  // namespace Platform
