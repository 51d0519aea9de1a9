/*
 * Writes a library model to a temporary file, reads it back and compares the two, then overwrites
 * that file with damaged copies of its own bytes. Each damaged copy must make Read fail without
 * touching the mesh passed to it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/MeshFile.h"
#include "platform/render/MeshLibrary.h"

using namespace Platform;

namespace {

// Returns the whole file unaltered, or an empty vector if it cannot be opened.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The sail (the one model with a blend shape) goes through a file unchanged; a damaged file is
// refused and leaves the mesh alone.
TEST(MeshFile, RoundTripsAModelAndRefusesDamagedFiles) {
    const Mesh* sail = MeshLibrary::Find("Sail");
    ASSERT_NE(sail, nullptr);
    const std::string path =
        (std::filesystem::temp_directory_path() / "brinholt_meshfile_test.mesh").string();
    ASSERT_TRUE(MeshFile::Write(*sail, path));
    Mesh back;
    std::string error;
    ASSERT_TRUE(MeshFile::Read(path, back, error)) << error;
    EXPECT_EQ(back.positions.size(), sail->positions.size());
    EXPECT_EQ(back.indices, sail->indices);
    ASSERT_EQ(back.blendShapes.size(), 1u);
    EXPECT_EQ(back.blendShapes[0].name, sail->blendShapes[0].name);
    EXPECT_EQ(back.flatShaded, sail->flatShaded);
    EXPECT_EQ(back.LocalBounds().center, sail->LocalBounds().center);

    const std::vector<char> good = Bytes(path);
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    std::vector<char> badIndex = good;
    // The first index sits after the magic, the flag and four arrays with their counts.
    const size_t n = sail->positions.size();
    // Each array has a 4-byte count, then 12, 12, 16 and 8 bytes per vertex; the last 4 skip the
    // count of the indices. With 100 vertices this gives 4828.
    const size_t firstIndex = 4 + 4 + (4 + n * 12) + (4 + n * 12) + (4 + n * 16) + (4 + n * 8) + 4;
    ASSERT_LT(firstIndex + 4, badIndex.size());
    // Sets the highest byte of a little-endian index, making it at least 0x7f000000, far beyond
    // the vertex count.
    badIndex[firstIndex + 3] = 0x7f;
    const Case cases[] = {
        {"empty", {}},
        {"truncated", std::vector<char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"wrong magic",
         [&] {
             auto b = good;
             b[0] = 'X';
             return b;
         }()},
        {"index past the vertices", badIndex},
        {"trailing bytes",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before Read opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        Mesh m;
        // One vertex marks the mesh: a Read that cleared or filled it before refusing would change
        // the count.
        m.positions = {{1, 2, 3}};
        EXPECT_FALSE(MeshFile::Read(path, m, error)) << c.name;
        EXPECT_EQ(m.positions.size(), 1u) << c.name;
    }
    std::remove(path.c_str());
}
