/*
 * Keeps glyph pictures by code point in memory and stores them in a binary file between runs. Put
 * and Read apply the same limits, so what Put accepts can be read back. The key given to Write
 * must be given again to Read, otherwise the file is ignored. A changed flag tells the owner
 * whether writing is worthwhile.
 */
#include "platform/ui/GlyphPictures.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/ByteReader.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {

// "BHGP", a format number, the key, the count; then per picture its code point, width, height,
// offsets and texels. Native byte order: the file never leaves the machine that wrote it.
constexpr char kMagic[4] = {'B', 'H', 'G', 'P'};
constexpr uint32_t kFormat = 1;

// Written and read as raw bytes; the last field fills what would otherwise be padding after the
// count, as the 8-byte key aligns the struct to 8. A changed layout needs a new kFormat.
struct Header {
    char magic[4];
    uint32_t format;
    uint64_t key;
    uint32_t count;
    uint32_t unused;
};

struct Entry {
    uint32_t codepoint;
    uint16_t width, height;
    int16_t xoff, yoff;
};

}  // namespace

const GlyphPictures::Picture* GlyphPictures::Find(uint32_t codepoint) const {
    auto it = pictures_.find(codepoint);
    return it == pictures_.end() ? nullptr : &it->second;
}

void GlyphPictures::Put(uint32_t codepoint, Picture picture) {
    // What a file could not hold again is used for this run only.
    if (picture.width < 0 || picture.height < 0 || picture.width > kMaxSide || picture.height > kMaxSide ||
        (picture.width == 0) != (picture.height == 0) || picture.xoff < INT16_MIN ||
        picture.xoff > INT16_MAX || picture.yoff < INT16_MIN || picture.yoff > INT16_MAX ||
        picture.texels.size() != size_t(picture.width) * size_t(picture.height) ||
        (!pictures_.count(codepoint) && pictures_.size() >= kMaxCount))
        return;
    // A code point already held is replaced even when the store is full, because the count limit
    // applies to new ones only.
    pictures_[codepoint] = std::move(picture);
    changed_ = true;
}

// Empties the store first and gathers the pictures in a local map that is moved in after the last
// check. A file that fails halfway therefore leaves an empty store, not a partial one.
bool GlyphPictures::Read(const std::string& path, uint64_t key) {
    pictures_.clear();
    changed_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ByteReader r(bytes);
    Header h{};
    if (!r.Value(h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat ||
        h.key != key || h.count > kMaxCount)
        return false;
    std::unordered_map<uint32_t, Picture> read;
    for (uint32_t i = 0; i < h.count; ++i) {
        Entry e{};
        // Checked before the texels are resized, so a damaged entry can't ask for a huge buffer.
        if (!r.Value(e) || e.width > kMaxSide || e.height > kMaxSide || (e.width == 0) != (e.height == 0))
            return false;
        Picture p;
        p.width = e.width;
        p.height = e.height;
        p.xoff = e.xoff;
        p.yoff = e.yoff;
        p.texels.resize(size_t(e.width) * e.height);
        // A repeated code point makes emplace fail and rejects the whole file, as a short read
        // does.
        if (!r.Raw(p.texels.data(), p.texels.size()) || !read.emplace(e.codepoint, std::move(p)).second)
            return false;
    }
    if (!r.AtEnd()) return false;
    pictures_ = std::move(read);
    return true;
}

bool GlyphPictures::Write(const std::string& path, uint64_t key) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // The process id keeps two running programs from writing the same temporary file.
    const std::string temp = path + ".new" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.format = kFormat;
        h.key = key;
        h.count = static_cast<uint32_t>(pictures_.size());
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        for (const auto& [codepoint, p] : pictures_) {
            // The offsets fit 16 bits: Put refuses others and Read takes them from fields of that
            // size.
            const Entry e{codepoint, static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height),
                          static_cast<int16_t>(p.xoff), static_cast<int16_t>(p.yoff)};
            out.write(reinterpret_cast<const char*>(&e), sizeof e);
            out.write(reinterpret_cast<const char*>(p.texels.data()),
                      static_cast<std::streamsize>(p.texels.size()));
        }
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    // Both names lie in one folder, so the rename replaces the old file in a single step and
    // readers never meet a half-replaced one.
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    // Cleared only after the rename succeeded; after a failure the pictures still count as
    // unsaved.
    changed_ = false;
    return true;
}

}  // namespace Platform
