#pragma once
// The few questions the field readers in headers (FieldCodec.h, SerializableDictionaryBase.h) ask
// of an authored JSON value, answered out of line. Headers then need only the forward declaration
// of nlohmann::json: the full header is about 130,000 preprocessed lines, and most sources that
// register or declare authored fields never touch a JSON value themselves. Only the loaders, the
// codecs' own sources and tools include <nlohmann/json.hpp>.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Platform::Json {

bool IsNull(const nlohmann::json& j);
bool IsString(const nlohmann::json& j);
bool IsArray(const nlohmann::json& j);
bool IsObject(const nlohmann::json& j);
// Elements of an array or members of an object; 1 for any other value but null (0).
std::size_t Size(const nlohmann::json& j);
// Element `i` of an array; `i` < Size(j). The reference lasts as long as `j`.
const nlohmann::json& At(const nlohmann::json& j, std::size_t i);
bool Contains(const nlohmann::json& j, const char* key);
// Member `key` of an object that Contains it. The reference lasts as long as `j`.
const nlohmann::json& Member(const nlohmann::json& j, const char* key);
// The text of a string value; throws nlohmann::json::type_error for any other value.
std::string String(const nlohmann::json& j);
// Compact JSON text, as authored values are quoted in messages.
std::string Dump(const nlohmann::json& j);

}  // namespace Platform::Json
