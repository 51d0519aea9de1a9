/*
 * Reads a TrueType font and serves glyph metrics and pictures from one table of entries filled on
 * demand. Entry supplies the metrics alone; GetBakedGlyph goes on to take a picture from the kept
 * ones, or makes it, and copies it into the shared atlas. ReadPictures has to run before glyphs
 * are drawn to spare that work, and WritePictures stores the pictures afterwards. Without a loaded
 * font the metrics are fixed numbers and no picture is made.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/core/CacheFolder.h"
#include "platform/core/Log.h"
#include "platform/ui/FontAtlas.h"

namespace Platform {

struct Font::Impl {
    stbtt_fontinfo info;
};

namespace {
const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
}

Font& Font::Regular() {
    static Font f(std::string(kFontDir) + "DejaVuSans.ttf");
    return f;
}
Font& Font::Bold() {
    static Font f(std::string(kFontDir) + "DejaVuSans-Bold.ttf");
    return f;
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(path, std::ios::binary);
    if (in) data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stbtt_fontinfo keeps a pointer into data_ instead of a copy, so the bytes must stay
    // unchanged for as long as the font is used.
    if (!data_.empty() &&
        stbtt_InitFont(&impl_->info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        loaded_ = true;
        // With an em of one pixel the scale turns font units into em: at 2048 units per em, an
        // advance of 1024 becomes 0.5.
        scale_ = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
        ascent_ = static_cast<float>(a) * scale_;
        descent_ = static_cast<float>(d) * scale_;
        lineGap_ = static_cast<float>(g) * scale_;
    } else {
        Log::Warning("Font '" + path + "' can't be read; text is laid out with fixed metrics and not drawn");
    }
}

// Finds or creates the metrics entry of a code point. References into an unordered_map survive
// later insertions, so callers may hold the result while other glyphs are added.
Font::Glyph& Font::Entry(uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (loaded_) {
        int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
        // Excluding 0xFFFD itself ends the recursion when the font lacks that character too. Codes
        // up to 32 keep the advance of glyph 0 and get no replacement.
        if (index == 0 && cp != 0xFFFD && cp > 32) {
            // Not in the font: draw the replacement character instead.
            Glyph copy = Entry(0xFFFD);
            return glyphs_.emplace(cp, copy).first->second;
        }
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
        g.advance = static_cast<float>(adv) * scale_;
    } else {
        g.advance = cp == ' ' ? 0.32f : 0.6f;
    }
    return glyphs_.emplace(cp, g).first->second;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp) {
    return Entry(cp);
}

const Font::Glyph& Font::GetBakedGlyph(uint32_t cp) {
    Glyph& g = Entry(cp);
    if (g.baked || !loaded_) return g;
    // Set before the atlas is tried, so a glyph that finds no room is not attempted again on every
    // draw.
    g.baked = true;
    const GlyphPictures::Picture* picture = pictures_.Find(cp);
    GlyphPictures::Picture made;
    if (!picture) {
        made = MakePicture(cp);
        pictures_.Put(cp, made);
        // Points at the local picture because Put may refuse to keep it; it can still be drawn in
        // this run.
        picture = &made;
    }
    if (picture->width == 0) return g;  // nothing to draw (a space)
    const int w = picture->width, h = picture->height;
    int ax = 0, ay = 0;
    FontAtlas& atlas = FontAtlas::Get();
    if (atlas.Allocate(w, h, ax, ay)) {
        atlas.Write(ax, ay, w, h, picture->texels.data());
        float s = static_cast<float>(atlas.Size());
        g.u0 = static_cast<float>(ax) / s;
        g.u1 = static_cast<float>(ax + w) / s;
        // v0 is the bottom edge, since the atlas stores rows bottom to top.
        g.v0 = static_cast<float>(ay) / s;
        g.v1 = static_cast<float>(ay + h) / s;
        g.x0 = static_cast<float>(picture->xoff) / kBakeEm;
        g.x1 = static_cast<float>(picture->xoff + w) / kBakeEm;
        // The picture's offset counts downwards from the baseline to its top row, hence the sign
        // change: yoff -33 with height 44 gives y1 = 0.75 and y0 = -0.25.
        g.y1 = -static_cast<float>(picture->yoff) / kBakeEm;
        g.y0 = -static_cast<float>(picture->yoff + h) / kBakeEm;
        g.hasPicture = true;
    } else {
        static bool warned = false;
        if (!warned) Log::Warning("The font atlas is full; further glyphs are not drawn");
        warned = true;
    }
    return g;
}

GlyphPictures::Picture Font::MakePicture(uint32_t cp) const {
    GlyphPictures::Picture p;
    int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    if (index == 0) index = stbtt_FindGlyphIndex(&impl_->info, 0xFFFD);
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, kBakeEm);
    // The outline gets the value 128 and each texel of distance changes it by 128 / 6, about 21.3:
    // three texels outside gives 64, six gives 0. The padding of kSpread texels leaves room for
    // that whole fall-off.
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&impl_->info, scale, index, kSpread, 128, 128.0f / static_cast<float>(kSpread),
                          &p.width, &p.height, &p.xoff, &p.yoff);
    if (!sdf) {
        p.width = p.height = 0;
        return p;
    }
    p.texels.assign(sdf, sdf + size_t(p.width) * size_t(p.height));
    stbtt_FreeSDF(sdf, nullptr);
    return p;
}

// Combines everything a picture depends on: the font's bytes, the bake settings and the
// executable. A change in any of them gives kept files another key, and Read then rejects them.
uint64_t Font::PictureKey() const {
    CacheFolder::Key key;
    key.Add(data_.data(), data_.size());
    key.Add(uint64_t(static_cast<uint64_t>(kBakeEm * 1000)));
    key.Add(uint64_t(kSpread));
    // stb_truetype is built into the executable: a new build may make other pictures.
    key.AddExecutable();
    return key.Value();
}

std::string Font::PicturePath(bool bold) {
    const std::string folder = CacheFolder::Path();
    return folder.empty() ? "" : folder + (bold ? "/glyphs-bold" : "/glyphs-regular");
}

void Font::ReadPictures(const std::string& path) {
    if (loaded_ && !path.empty()) pictures_.Read(path, PictureKey());
}

// Skips the write when no picture was added since the last successful read or write.
void Font::WritePictures(const std::string& path) {
    if (loaded_ && pictures_.Changed()) pictures_.Write(path, PictureKey());
}

float Font::Kerning(uint32_t a, uint32_t b) {
    if (!loaded_) return 0;
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           scale_;
}

}  // namespace Platform
