// The game's art tool, run by the build: writes the sprite sheet (Sprites.png and its table
// Sprites.json) and one mesh file per model (models/<Name>.mesh) into the folder it is given, the
// folder the runtime reads them from (GeneratedAssets).
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameModels.h"
#include "SpriteArt.h"
#include "platform/render/MeshFile.h"

using namespace Corvale::Brinholt;

namespace {

bool WriteSprites(const std::filesystem::path& dir) {
    const SpriteSheet sheet = SpriteArt::Draw();
    nlohmann::json table;
    table["width"] = sheet.width;
    table["height"] = sheet.height;
    table["sprites"] = nlohmann::json::array();
    for (const auto& s : sheet.sprites)
        table["sprites"].push_back({{"name", s.name},
                                    {"set", s.set},
                                    {"x", s.x},
                                    {"y", s.y},
                                    {"width", s.width},
                                    {"height", s.height},
                                    {"border", s.border},
                                    {"reach", s.reach}});
    std::ofstream(dir / "Sprites.json") << table.dump(1) << "\n";
    // PNG rows run top to bottom: write ours (bottom to top) from the last row up.
    const int stride = sheet.width * 4;
    const uint8_t* last = sheet.pixels.data() + static_cast<size_t>((sheet.height - 1) * stride);
    return stbi_write_png((dir / "Sprites.png").string().c_str(), sheet.width, sheet.height, 4, last,
                          -stride) != 0;
}

bool WriteModels(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "models");
    for (const GameModels::Model& model : GameModels::All()) {
        Platform::Mesh mesh;
        mesh.name = model.name;
        model.build(mesh);
        mesh.Changed();
        if (!model.smooth) mesh.WeldFlat();
        if (!Platform::MeshFile::Write(mesh, (dir / "models" / (model.name + ".mesh")).string()))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brinholt_art OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    if (!WriteSprites(dir) || !WriteModels(dir)) {
        std::fprintf(stderr, "brinholt_art: can't write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
