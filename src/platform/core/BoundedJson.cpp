#include "platform/core/BoundedJson.h"

namespace Platform {

nlohmann::json ParseBoundedJson(std::string_view text, bool ignoreComments, int maxDepth) {
    // The parser itself is iterative; the callback sees the depth of every value as it starts.
    auto bound = [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw JsonTooDeep(maxDepth);
        return true;
    };
    return nlohmann::json::parse(text, bound, /*allow_exceptions=*/true, ignoreComments);
}

}  // namespace Platform
