#pragma once
#include <string>

namespace Platform {

// The folder of the assets the build writes (the sprite sheet, the models' mesh files): made by
// the game's art tool into the build folder, beside the programs that read it. Tests may point
// elsewhere.
class GeneratedAssets {
public:
    static const std::string& Dir();
    static void SetDir(std::string dir);
};

}  // namespace Platform
