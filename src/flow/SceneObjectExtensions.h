#pragma once
#include <string>

namespace Platform {
class SceneObject;
}

// Stable per-object keys for level-bound values.
class SceneObjectExtensions {
public:
    // Names of the object and its ancestors, root first, joined with "/" (the scene name not included).
    static std::string GetPath(const Platform::SceneObject* obj);
    // The path's UTF-16 code units summed, plus (x*100 + y*1000) + z*10000 of the world position,
    // all in single precision, written with at most 7 significant digits ("20494", "517.4",
    // "1E+07"), followed by the first and the last character of the path. Depends on the position:
    // owners build their keys on creation, before they move.
    // Two live objects of one scene given the same id would share their saved state (the text
    // rounds the position): the second one logs an error naming both, so a level's collisions
    // show when it loads.
    static std::string GetUniqueID(const Platform::SceneObject* obj);
    static bool IsATemplate(const Platform::SceneObject*) { return false; }
    // The number format of GetUniqueID on its own.
    static std::string FormatSingle(float value);
};
