#pragma once
#include <nlohmann/json_fwd.hpp>
#include <map>
#include <memory>
#include <string>

#include "platform/DataAsset.h"
#include "platform/Template.h"

namespace Platform {

// Finds authored files by name under the asset folder:
//   data/<Name>.json       data assets   {"type": "FishData", "fields": {...}}
//   templates/<Name>.json  templates     one object, as in a scene
//   scenes/<Name>.json     scenes        {"objects": [...]}
//   build.json             the build list {"scenes": ["Splash", "Game", ...]}
// JSON files may hold // and /* */ comments. Assets and templates are loaded once and kept.
class Assets {
public:
    static void SetRoot(const std::string& dir);
    static const std::string& Root();
    static std::string PathOf(const std::string& folder, const std::string& name);

    // Throw AuthoringError (with the file named) on any problem; callers at a load's edge catch it.
    static const DataAsset* LoadAsset(const std::string& name);
    template <class T>
    static const T* Load(const std::string& name) {
        const DataAsset* a = LoadAsset(name);
        auto* t = dynamic_cast<const T*>(a);
        if (!t) ThrowWrongType(name);
        return t;
    }
    static const Template* LoadTemplate(const std::string& name);
    // Reads and parses one JSON file; throws AuthoringError naming the file and the line.
    static std::shared_ptr<nlohmann::json> ReadJson(const std::string& path);
    static bool Exists(const std::string& folder, const std::string& name);
    // Forgets every loaded asset and template (tests switch asset folders).
    static void Clear();

private:
    [[noreturn]] static void ThrowWrongType(const std::string& name);
};

}  // namespace Platform
