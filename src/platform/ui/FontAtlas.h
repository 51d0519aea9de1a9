#pragma once
#include <cstdint>
#include <vector>

namespace Platform {

// The single-channel texture that holds the signed-distance pictures of every glyph drawn so
// far (both fonts). Glyphs are added on first use; the renderer re-uploads the texture when
// Version() changes. Rows are stored bottom to top.
class FontAtlas {
public:
    static FontAtlas& Get();
    int Size() const { return size_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    uint64_t Version() const { return version_; }
    // Reserves a w x h area; false when the atlas is full.
    bool Allocate(int w, int h, int& x, int& y);
    // Copies a top-down bitmap into the area whose bottom-left corner is (x, y).
    void Write(int x, int y, int w, int h, const uint8_t* topDown);

private:
    FontAtlas();
    int size_ = 1024;
    int penX_ = 1, penY_ = 1, rowH_ = 0;
    uint64_t version_ = 1;
    std::vector<uint8_t> pixels_;
};

}  // namespace Platform
