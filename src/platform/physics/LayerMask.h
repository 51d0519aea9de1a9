#pragma once
#include <cstdint>
#include <initializer_list>

#include "platform/core/FieldCodec.h"

namespace Platform {

// A set of layers (0..31), one bit per layer: bit n stands for layer n. Ray casts, overlap tests
// and physics filters take one. Authored as a whole number (the bits) or as a list of layer numbers.
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}  // NOLINT: a plain number is a mask
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        uint32_t bits = 0;
        for (int l : layers)
            if (l >= 0 && l < 32) bits |= 1u << l;
        return LayerMask(bits);
    }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    constexpr bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldCodec<LayerMask> {
    static void Read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx);
};

}  // namespace Platform
