/*
 * Forwards each question to nlohmann::json, so that the library's full header is compiled here and
 * not in the callers.
 */
#include "platform/core/JsonAccess.h"

#include <nlohmann/json.hpp>

namespace Platform::Json {

bool IsNull(const nlohmann::json& j) {
    return j.is_null();
}
bool IsString(const nlohmann::json& j) {
    return j.is_string();
}
bool IsArray(const nlohmann::json& j) {
    return j.is_array();
}
bool IsObject(const nlohmann::json& j) {
    return j.is_object();
}
std::size_t Size(const nlohmann::json& j) {
    return j.size();
}
const nlohmann::json& At(const nlohmann::json& j, std::size_t i) {
    return j[i];
}
bool Contains(const nlohmann::json& j, const char* key) {
    return j.contains(key);
}
// The const operator[] can't add a missing key as the non-const one does; a missing key is
// undefined behaviour, hence Contains first.
const nlohmann::json& Member(const nlohmann::json& j, const char* key) {
    return j[key];
}
std::string String(const nlohmann::json& j) {
    return j.get<std::string>();
}
std::string Dump(const nlohmann::json& j) {
    return j.dump();
}

}  // namespace Platform::Json
