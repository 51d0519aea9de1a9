#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Procedural textures a MeshRenderer may name ("texture": "Planks"), RGBA8, rows bottom to top:
//   Checker, Planks, Stripes, Sand, Grid
// Built on first use and kept for the run. The texture repeats; meshes' uvs pick the tiling.
struct TextureImage {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

class TextureLibrary {
public:
    // nullptr for an unknown name.
    static const TextureImage* Find(const std::string& name);
};

}  // namespace Platform
