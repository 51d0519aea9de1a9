#pragma once
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string_view>

namespace Platform {

// Authored JSON and input-script lines are parsed through this: nesting deeper than `maxDepth`
// arrays and objects is refused before anything recursive (copies, dumps, the loaders) can walk
// it. The game's own files nest about 16 deep.
constexpr int kMaxJsonDepth = 200;

class JsonTooDeep : public std::runtime_error {
public:
    explicit JsonTooDeep(int maxDepth)
        : std::runtime_error("nested deeper than " + std::to_string(maxDepth) + " arrays and objects") {}
};

// Throws nlohmann::json::exception (malformed text, a number beyond the double range) or
// JsonTooDeep.
nlohmann::json ParseBoundedJson(std::string_view text, bool ignoreComments = false,
                                int maxDepth = kMaxJsonDepth);

}  // namespace Platform
