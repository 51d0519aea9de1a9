// Text forms of the vector types, and the authored readers of the integer vectors.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Vector2Int.h"
#include "platform/core/Vector3Int.h"

namespace Platform {

namespace {
// Reads one component by position from an array or by key from an object, then leaves the number
// check to the int codec.
int Whole(const nlohmann::json& j, const char* key, size_t index, LoadContext& ctx) {
    const nlohmann::json* v = nullptr;
    if (j.is_array()) {
        if (index < j.size()) v = &j[index];
    } else if (j.is_object() && j.contains(key)) {
        v = &j[key];
    }
    // Fail must not return, because v is dereferenced just below.
    if (!v) ctx.Fail(std::string("missing component '") + key + "'");
    int out = 0;
    FieldCodec<int>::Read(*v, out, ctx);
    return out;
}
// An array must have exactly `size` entries, so [1, 2, 3] fails for a pair. An object passes
// whatever its keys, as Whole reports a missing one; null or a bare number fails.
void Expect(const nlohmann::json& j, size_t size, LoadContext& ctx) {
    if (j.is_array() ? j.size() != size : !j.is_object())
        ctx.Fail("expected an array of " + std::to_string(size) + " whole numbers");
}
}  // namespace

std::string Vector3::ToString() const {
    // Very large floats can need more than 95 characters; snprintf then cuts the text short.
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return buf;
}

std::string Vector2Int::ToString() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}
std::string Vector3Int::ToString() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

void FieldCodec<Vector2Int>::Read(const nlohmann::json& j, Vector2Int& out, LoadContext& ctx) {
    Expect(j, 2, ctx);
    // Braces evaluate left to right, so a bad x is reported before a bad y.
    out = {Whole(j, "x", 0, ctx), Whole(j, "y", 1, ctx)};
}
void FieldCodec<Vector3Int>::Read(const nlohmann::json& j, Vector3Int& out, LoadContext& ctx) {
    Expect(j, 3, ctx);
    out = {Whole(j, "x", 0, ctx), Whole(j, "y", 1, ctx), Whole(j, "z", 2, ctx)};
}

}  // namespace Platform
