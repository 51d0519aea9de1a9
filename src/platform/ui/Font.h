#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/GlyphPictures.h"

namespace Platform {

// A TrueType font (DejaVu Sans, regular or bold) read with stb_truetype. Metrics are in em units
// (multiply by the font size); y is up from the baseline. Glyph pictures are signed-distance
// fields in the FontAtlas, made the first time a glyph is drawn, so headless runs only read
// metrics. When the font file is missing the font falls back to fixed metrics (and draws
// nothing), so text layout and the game logic that reads it keep working.
class Font {
public:
    struct Glyph {
        float advance = 0.5f;
        // Picture quad relative to the pen on the baseline, em units (valid once `baked`).
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool baked = false;
        bool hasPicture = false;
    };

    static Font& Regular();
    static Font& Bold();
    static Font& Get(bool bold) { return bold ? Bold() : Regular(); }

    bool Loaded() const { return loaded_; }
    const Glyph& GetGlyph(uint32_t codepoint);
    // The glyph with its distance-field picture in the atlas.
    const Glyph& GetBakedGlyph(uint32_t codepoint);
    float Kerning(uint32_t a, uint32_t b);
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }  // negative
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }

    // Distance-field scale: the atlas value 0.5 is the outline; one em spans kBakeEm texels and
    // kSpread texels of distance map to 0.5 of the value range.
    static constexpr float kBakeEm = 44.0f;
    static constexpr int kSpread = 6;

    // The glyph pictures kept between runs (GlyphPictures): read before the first is drawn, on
    // the thread that makes the fonts; written at the end of a run that made new ones. Pictures
    // kept for another font file, other bake settings or another build are not used.
    static std::string PicturePath(bool bold);  // in the cache folder; "" without one
    void ReadPictures(const std::string& path);
    void WritePictures(const std::string& path);
    const GlyphPictures& Pictures() const { return pictures_; }

    ~Font();

private:
    explicit Font(const std::string& path);
    Glyph& Entry(uint32_t codepoint);
    GlyphPictures::Picture MakePicture(uint32_t codepoint) const;
    uint64_t PictureKey() const;

    bool loaded_ = false;
    std::vector<unsigned char> data_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float scale_ = 1;  // font units to em
    float ascent_ = 0.93f, descent_ = -0.24f, lineGap_ = 0.0f;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    GlyphPictures pictures_;
};

}  // namespace Platform
