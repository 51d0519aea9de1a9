/*
 * Packs pictures into one square texture in rows, left to right and then upwards, keeping one
 * texel free between neighbours; Allocate picks the corner that Write then fills.
 */
#include "platform/ui/FontAtlas.h"

#include <algorithm>

namespace Platform {

FontAtlas::FontAtlas() : pixels_(static_cast<size_t>(size_ * size_), 0) {}

FontAtlas& FontAtlas::Get() {
    static FontAtlas atlas;
    return atlas;
}

bool FontAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w + 2 > size_ || h + 2 > size_) return false;
    // Starts a new row above the tallest picture of the current one, which is not revisited.
    if (penX_ + w + 1 > size_) {
        penX_ = 1;
        penY_ += rowH_ + 1;
        rowH_ = 0;
    }
    if (penY_ + h + 1 > size_) return false;
    x = penX_;
    y = penY_;
    penX_ += w + 1;
    rowH_ = std::max(rowH_, h);
    return true;
}

void FontAtlas::Write(int x, int y, int w, int h, const uint8_t* topDown) {
    for (int row = 0; row < h; ++row) {
        uint8_t* dst = &pixels_[static_cast<size_t>((y + (h - 1 - row)) * size_ + x)];
        std::copy(topDown + row * w, topDown + row * w + w, dst);
    }
    ++version_;
}

}  // namespace Platform
