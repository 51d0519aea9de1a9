/*
 * Keeps preferences in one in-memory map, so values last no longer than the process. Each value
 * remembers the type it was set with, and a getter returns it only when asked for that type. The
 * three types share one set of keys, so the latest setter decides a key's type.
 */
#include "platform/Preferences.h"

#include <map>
#include <variant>

namespace Platform {
namespace {
std::map<std::string, std::variant<int, float, std::string>>& M() {
    static std::map<std::string, std::variant<int, float, std::string>> m;
    return m;
}
}  // namespace
// Drops every stored value, so reads give their defaults until something is set again.
void Preferences::Bind(PreferencesStore*) { M().clear(); }
int Preferences::GetInt(const std::string& k, int d) {
    auto it = M().find(k);
    return it != M().end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : d;
}
float Preferences::GetFloat(const std::string& k, float d) {
    auto it = M().find(k);
    // Types are not converted: after SetInt("volume", 3), GetFloat("volume", 0.5f) returns 0.5.
    return it != M().end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : d;
}
std::string Preferences::GetString(const std::string& k, const std::string& d) {
    auto it = M().find(k);
    return it != M().end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second) : d;
}
void Preferences::SetInt(const std::string& k, int v) { M()[k] = v; }
void Preferences::SetFloat(const std::string& k, float v) { M()[k] = v; }
void Preferences::SetString(const std::string& k, const std::string& v) { M()[k] = v; }
bool Preferences::HasKey(const std::string& k) { return M().count(k) > 0; }
void Preferences::DeleteKey(const std::string& k) { M().erase(k); }
void Preferences::DeleteAll() { M().clear(); }
void Preferences::Flush() {}
std::string Preferences::DefaultPath() { return "preferences.sqlite3"; }
}  // namespace Platform
