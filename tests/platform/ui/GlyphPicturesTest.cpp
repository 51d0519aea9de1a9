// Glyph pictures kept between runs: what is read back is what was written, a file made for other
// inputs or damaged is not used at all, and the font keeps the pictures it makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/GlyphPictures.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Platform::GlyphPictures;

// Texels count up from `first`, one per pixel, so Picture(3, 2, -1, -9, 10) holds the bytes 10 to
// 15 and a swapped or lost byte shows in a comparison. A zero side gives no texels at all.
GlyphPictures::Picture Picture(int w, int h, int xoff, int yoff, uint8_t first) {
    GlyphPictures::Picture p;
    p.width = w;
    p.height = h;
    p.xoff = xoff;
    p.yoff = yoff;
    for (int i = 0; i < w * h; ++i) p.texels.push_back(static_cast<uint8_t>(first + i));
    return p;
}

// Binary mode keeps the bytes exactly as stored; a file that cannot be opened gives an empty
// vector.
std::vector<char> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters because the damage cases reuse one path: a shorter case must not keep the
// tail of a longer one. The temporary stream is closed at the end of the statement, so the file is
// complete before it is read.
void Save(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
}

bool Same(const GlyphPictures::Picture& a, const GlyphPictures::Picture& b) {
    return a.width == b.width && a.height == b.height && a.xoff == b.xoff && a.yoff == b.yoff &&
           a.texels == b.texels;
}

TEST(GlyphPictures, WhatIsWrittenIsReadBackForItsKeyOnly) {
    const fs::path dir = Testing::TempDir("glyph-pictures");
    // Nothing in this test makes `sub`, so Write has to create the parent directory itself.
    const std::string file = (dir / "sub" / "glyphs").string();
    GlyphPictures written;
    written.Put('A', Picture(3, 2, -1, -9, 10));
    written.Put(0x416, Picture(5, 4, 2, -12, 200));  // wraps past 255: every byte value survives
    written.Put(' ', GlyphPictures::Picture{});      // nothing to draw, still known
    EXPECT_TRUE(written.Changed());
    ASSERT_TRUE(written.Write(file, 42));
    EXPECT_FALSE(written.Changed());

    GlyphPictures read;
    ASSERT_TRUE(read.Read(file, 42));
    EXPECT_FALSE(read.Changed());
    ASSERT_EQ(read.Count(), 3u);
    for (uint32_t cp : {uint32_t('A'), uint32_t(0x416), uint32_t(' ')}) {
        // Asserted rather than expected, because the next line dereferences the result.
        ASSERT_NE(read.Find(cp), nullptr) << cp;
        EXPECT_TRUE(Same(*read.Find(cp), *written.Find(cp))) << cp;
    }
    EXPECT_EQ(read.Find('B'), nullptr);

    // The same object still holds the three pictures of the first read, so the zero count below
    // shows that a refusal also clears what was there.
    EXPECT_FALSE(read.Read(file, 43)) << "made for other inputs";
    EXPECT_EQ(read.Count(), 0u) << "nothing of a refused file is kept";
    fs::remove_all(dir);
}

TEST(GlyphPictures, ADamagedFileIsRefusedWhole) {
    const fs::path dir = Testing::TempDir("glyph-damage");
    const fs::path good = dir / "good";
    GlyphPictures pictures;
    pictures.Put('A', Picture(3, 2, 0, 0, 1));
    pictures.Put('B', Picture(2, 2, 0, 0, 7));
    ASSERT_TRUE(pictures.Write(good.string(), 7));
    const std::vector<char> bytes = Bytes(good);
    // The header: magic (4), format (4), key (8), count (4), unused (4); then the first entry:
    // code point (4), width (2), height (2), offsets (2 + 2).
    constexpr size_t kCount = 16, kFirstWidth = 28;
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    // The first two rows are damaged as they are built; the others start as whole copies and are
    // changed by index below, so adding or moving a row means renumbering those lines.
    std::vector<Case> cases = {
        {"empty", {}},
        {"cut short", {bytes.begin(), bytes.end() - 1}},
        {"a byte too many", bytes},
        {"another magic", bytes},
        {"another format", bytes},
        {"a count past the end", bytes},
        {"a count past the bound", bytes},
        {"a side past the bound", bytes},
        {"a width without a height", bytes},
    };
    cases[2].bytes.push_back(0);
    cases[3].bytes[0] = 'X';
    cases[4].bytes[4] = 9;
    // The file holds two pictures, so a count of 3 claims one entry more than the bytes can
    // supply.
    cases[5].bytes[kCount] = 3;
    // All four bytes set make the count 4294967295, which tests the bound itself rather than the
    // file's length.
    std::memset(&cases[6].bytes[kCount], 0xFF, 4);
    // Numbers are stored low byte first: the width 3 keeps its low byte and gets 0x7F as its high
    // one, 0x7F * 256 + 3 = 32515.
    cases[7].bytes[kFirstWidth + 1] = 0x7F;  // width 0x7F03
    // The height follows the two bytes of width, so the entry now claims 3 x 0.
    std::memset(&cases[8].bytes[kFirstWidth + 2], 0, 2);
    for (const Case& c : cases) {
        const fs::path file = dir / "damaged";
        Save(file, c.bytes);
        GlyphPictures read;
        read.Put('Z', Picture(1, 1, 0, 0, 0));  // held before: dropped on a refused read too
        EXPECT_FALSE(read.Read(file.string(), 7)) << c.what;
        EXPECT_EQ(read.Count(), 0u) << c.what;
    }
    GlyphPictures read;
    EXPECT_FALSE(read.Read((dir / "missing").string(), 7));
    // Reading the undamaged file with the same key shows that the refusals came from the changes
    // made to it, and that an object can be read into again after a failed read.
    EXPECT_TRUE(read.Read(good.string(), 7)) << "the file the cases were made from";
    fs::remove_all(dir);
}

// Put drops each of these silently: a side over the limit, one zero side with a nonzero other, and
// a 2 x 2 picture with three texels. Changed stays false, since there is nothing new to write.
TEST(GlyphPictures, APictureAFileCouldNotHoldIsNotKept) {
    GlyphPictures pictures;
    pictures.Put('A', Picture(GlyphPictures::kMaxSide + 1, 1, 0, 0, 0));
    pictures.Put('B', Picture(0, 3, 0, 0, 0));
    auto wrongSize = Picture(2, 2, 0, 0, 0);
    wrongSize.texels.pop_back();
    pictures.Put('C', wrongSize);
    EXPECT_EQ(pictures.Count(), 0u);
    EXPECT_FALSE(pictures.Changed());
}

// The font keeps each picture it makes, and a run that reads its own file back draws from it.
TEST(GlyphPictures, TheFontKeepsWhatItMakesAndReadsItsOwnFile) {
    Platform::Font& font = Platform::Font::Regular();
    if (!font.Loaded()) GTEST_SKIP() << "no DejaVu font here";
    const uint32_t zhe = 0x416;  // Cyrillic, drawn by no other test
    const Platform::Font::Glyph& glyph = font.GetBakedGlyph(zhe);
    ASSERT_TRUE(glyph.hasPicture);
    const GlyphPictures::Picture* made = font.Pictures().Find(zhe);
    ASSERT_NE(made, nullptr);
    EXPECT_GT(made->width, 10);
    EXPECT_EQ(made->texels.size(), size_t(made->width) * size_t(made->height));
    // A copy, because `made` points into the font's own pictures and reading the file back may
    // replace them, leaving the pointer stale.
    const GlyphPictures::Picture kept = *made;

    const fs::path dir = Testing::TempDir("font-pictures");
    const std::string file = (dir / "glyphs").string();
    font.WritePictures(file);
    font.ReadPictures(file);
    ASSERT_NE(font.Pictures().Find(zhe), nullptr);
    EXPECT_TRUE(Same(*font.Pictures().Find(zhe), kept));

    // Another font's file (its key differs): not used.
    Platform::Font& bold = Platform::Font::Bold();
    bold.ReadPictures(file);
    EXPECT_EQ(bold.Pictures().Find(zhe), nullptr);
    fs::remove_all(dir);
}

}  // namespace
