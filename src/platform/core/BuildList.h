#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The build list: scene names by build index, authored as {"scenes": ["Splash", "Game", ...]}.
class BuildList {
public:
    // Nothing, with `error` naming the file and the broken rule, when the file is missing or
    // malformed, empty, or names a scene twice.
    static std::optional<std::vector<std::string>> Load(const std::string& path, std::string& error);
};

}  // namespace Platform
