#pragma once
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/FieldRange.h"

namespace Platform {

// A pair of whole numbers (grid sizes, cell counts). Authored as [x, y] or {"x": .., "y": ..}.
struct Vector2Int {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
    // "(x, y)"
    std::string ToString() const;
};

template <>
struct FieldCodec<Vector2Int> {
    static void Read(const nlohmann::json& j, Vector2Int& out, LoadContext& ctx);
};

template <>
struct FieldNumbers<Vector2Int> : VectorNumbers<Vector2Int, int> {
    template <class F>
    static void Each(const Vector2Int& v, F&& f) {
        f(v.x, "x ");
        f(v.y, "y ");
    }
};

}  // namespace Platform
