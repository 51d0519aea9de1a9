/*
 * Reads the scene list and checks it strictly: the first broken rule sets the error text and
 * returns nothing, so a caller never gets part of a list. Order is kept, since a scene's place in
 * the vector is its build index.
 */
#include "platform/core/BuildList.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Assets.h"
#include "platform/core/AuthoringError.h"

namespace Platform {

std::optional<std::vector<std::string>> BuildList::Load(const std::string& path, std::string& error) {
    std::shared_ptr<nlohmann::json> doc;
    try {
        doc = Assets::ReadJson(path);
    } catch (const AuthoringError& e) {
        error = std::string("Build list not loaded: ") + e.what();
        return std::nullopt;
    }
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        error = path + ": the build list needs a \"scenes\" array of scene names";
        return std::nullopt;
    }
    std::vector<std::string> scenes;
    std::set<std::string> seen;
    for (auto& s : (*doc)["scenes"]) {
        if (!s.is_string() || s.get<std::string>().empty()) {
            error = path + ": every build list entry must be a scene name";
            return std::nullopt;
        }
        // insert reports false for a name already in the set: ["Splash", "Game", "Splash"] fails
        // at the third entry. The set only finds repeats; the vector keeps the order.
        if (!seen.insert(s.get<std::string>()).second) {
            error = path + ": scene '" + s.get<std::string>() + "' is listed twice";
            return std::nullopt;
        }
        scenes.push_back(s.get<std::string>());
    }
    if (scenes.empty()) {
        error = path + ": the build list is empty";
        return std::nullopt;
    }
    return scenes;
}

}  // namespace Platform
