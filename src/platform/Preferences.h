/*
 * Declares static access to named int, float and string settings, with a default for reads that
 * find no value of the requested type.
 */
#pragma once
#include <string>

namespace Platform {

class PreferencesStore;

// Interim in-memory facade; replaced by the SQLite-backed store.
class Preferences {
public:
    static void Bind(PreferencesStore* store);
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // True whatever the value's type, so a getter for another type can still return its default.
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Flush();
    static std::string DefaultPath();
};

}  // namespace Platform
