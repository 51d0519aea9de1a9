#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Platform {

class Engine;
class SceneObject;
class Template;
class LoadContext;

// Builds unplaced object trees from authored JSON. An object definition:
//   {"name": "Boat", "tag": "Player", "layer": 3, "active": true, "keepAcrossLoads": false,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Boat", "enabled": true, "boatData": "StarterBoat", ...}],
//    "children": [ ...object definitions... ]}
// or an instance of a template, with optional overrides:
//   {"template": "Fish", "name": "Fish 3", "position": [4, 0, 9],
//    "set": {"Fish": {"fishData": "Salmon"}}, "children": [...]}
// "set" changes fields of the first component of each named type on the instance's root.
// References in a file are paths of authored names from one of the file's roots.
// On any authoring error the whole tree is discarded and one error line is logged.
//
// Limits: objects nest at most kMaxObjectDepth levels, counted from the outermost file's root
// through template instances; a template that contains itself, directly or through others, is
// refused with the cycle named. The pose's numbers have ranges of their own (kMaxPosition...).
class SceneLoader {
public:
    static constexpr int kMaxObjectDepth = 64;
    static constexpr double kMaxPosition = 100000.0;                  // each coordinate, world units
    static constexpr double kMaxRotation = 3600.0;                    // each Euler angle, degrees
    static constexpr double kMinScale = 0.0001, kMaxScale = 10000.0;  // each axis

    // A scene document {"objects": [...]}. False on an error (logged, or put in `error` when
    // given); nothing is left behind.
    static bool BuildScene(Engine& engine, const nlohmann::json& doc, const std::string& file,
                           std::vector<SceneObject*>& roots, std::string* error = nullptr);
    // Releases an unplaced tree that BuildScene made (nothing of its lifecycle has run).
    static void DiscardScene(Engine& engine, std::vector<SceneObject*>& roots);
    // nullptr on an error (logged).
    static SceneObject* BuildTemplate(Engine& engine, const Template& tmpl);

private:
    static SceneObject* BuildObject(Engine& engine, const nlohmann::json& def, LoadContext& ctx,
                                    SceneObject* parent, std::vector<SceneObject*>& built, int depth);
    // `outer` is the context of the file holding the instance (null for Engine::Instantiate);
    // `depth` the instance's nesting level there.
    static SceneObject* BuildTemplateTree(Engine& engine, const Template& tmpl,
                                          std::vector<SceneObject*>& built, const LoadContext* outer,
                                          int depth);
    static void ReadComponentFields(const nlohmann::json& def, SceneObject* obj, class Component* c,
                                    const struct ComponentType& type, LoadContext& ctx);
    static void Discard(Engine& engine, std::vector<SceneObject*>& built);
};

}  // namespace Platform
