#pragma once
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/FieldRange.h"
#include "platform/core/Vector3.h"

namespace Platform {

// Three whole numbers (grid cells). Authored as [x, y, z] or {"x": .., "y": .., "z": ..}.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;
    constexpr bool operator==(const Vector3Int&) const = default;
    constexpr Vector3 ToVector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    // "(x, y, z)"
    std::string ToString() const;
};

template <>
struct FieldCodec<Vector3Int> {
    static void Read(const nlohmann::json& j, Vector3Int& out, LoadContext& ctx);
};

template <>
struct FieldNumbers<Vector3Int> : VectorNumbers<Vector3Int, int> {
    template <class F>
    static void Each(const Vector3Int& v, F&& f) {
        f(v.x, "x ");
        f(v.y, "y ");
        f(v.z, "z ");
    }
};

}  // namespace Platform
