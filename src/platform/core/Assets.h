#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/DataAsset.h"
#include "platform/core/Template.h"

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
    // Reads and parses one JSON file; throws AuthoringError naming the file and the line. Text
    // nested deeper than kMaxJsonDepth (BoundedJson.h) and numbers beyond the double range are
    // errors too.
    static std::shared_ptr<nlohmann::json> ReadJson(const std::string& path);
    // The same for text in memory; `path` names it in errors.
    static nlohmann::json ParseJson(std::string_view text, const std::string& path);
    // A data asset made from a parsed document, not cached (LoadAsset caches what this makes).
    static std::unique_ptr<DataAsset> BuildAsset(const std::string& name, const std::string& file,
                                                 const nlohmann::json& doc);
    // Serves the template `name` from a parsed document, replacing any loaded one (tools that
    // feed authored text from memory).
    static const Template* AddTemplate(const std::string& name, const std::string& file,
                                       std::shared_ptr<nlohmann::json> doc);
    static bool Exists(const std::string& folder, const std::string& name);
    // Forgets every loaded asset and template (tests switch asset folders).
    static void Clear();

private:
    [[noreturn]] static void ThrowWrongType(const std::string& name);
};

}  // namespace Platform
