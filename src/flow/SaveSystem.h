#pragma once
#include <string>

#include "platform/core/Component.h"

namespace Corvale::Brinholt {

// Level-bound values in the preferences store. Every key is prefixed with the name of the scene
// that is active at the moment of the call, with no separator, so the same key names a separate
// entry in every level. Global progress does not go through here (it uses fixed keys).
// A component type only by tradition; nothing about an instance is used.
class SaveSystem : public Platform::Component {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    // An int within [min, max]; a stored value outside it, or of another type, reads as
    // `defaultValue` with one warning line naming the key, until the key is written again.
    static int GetInt(const std::string& key, int defaultValue, int min, int max);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // The key as stored: active scene name + key.
    static std::string ScopedKey(const std::string& key);
};

}  // namespace Corvale::Brinholt
