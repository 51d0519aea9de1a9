/*
 * Puts a per-scene key prefix in front of the preferences store. Each call builds the full key
 * with ScopedKey and hands it to the matching Preferences function, keeping no state here. A value
 * is therefore found again only while a scene of the same name is active as when it was written.
 */
#include "flow/SaveSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"

namespace Corvale::Brinholt {

using Platform::Preferences;

std::string SaveSystem::ScopedKey(const std::string& key) {
    Platform::Engine* e = Platform::Engine::Current();
    Platform::Scene* scene = e ? e->ActiveScene() : nullptr;
    // With scene "Level2" active, key "Coins" becomes "Level2Coins". Without an engine or an
    // active scene the prefix is empty and the bare key is used.
    return (scene ? scene->Name() : std::string()) + key;
}

int SaveSystem::GetInt(const std::string& key, int defaultValue) {
    return Preferences::GetInt(ScopedKey(key), defaultValue);
}
int SaveSystem::GetInt(const std::string& key, int defaultValue, int min, int max) {
    return Preferences::GetInt(ScopedKey(key), defaultValue, min, max);
}
float SaveSystem::GetFloat(const std::string& key, float defaultValue) {
    return Preferences::GetFloat(ScopedKey(key), defaultValue);
}
std::string SaveSystem::GetString(const std::string& key, const std::string& defaultValue) {
    return Preferences::GetString(ScopedKey(key), defaultValue);
}
void SaveSystem::SetInt(const std::string& key, int value) {
    Preferences::SetInt(ScopedKey(key), value);
}
void SaveSystem::SetFloat(const std::string& key, float value) {
    Preferences::SetFloat(ScopedKey(key), value);
}
void SaveSystem::SetString(const std::string& key, const std::string& value) {
    Preferences::SetString(ScopedKey(key), value);
}
bool SaveSystem::HasKey(const std::string& key) {
    return Preferences::HasKey(ScopedKey(key));
}
void SaveSystem::DeleteKey(const std::string& key) {
    Preferences::DeleteKey(ScopedKey(key));
}

}  // namespace Corvale::Brinholt
