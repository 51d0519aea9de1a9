/*
 * Holds a colour as four floats and offers constant colours, channel-wise products, blending and
 * hex parsing. The constructor and the products don't clamp the channels, so a result can leave
 * the range 0..1.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/MathUtil.h"

namespace Platform {

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too, so this changes opacity along with brightness.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;

    static Color Lerp(Color x, Color y, float t) {
        t = MathUtil::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    // Parses "#RRGGBB" or "#RRGGBBAA"; nothing for anything else.
    static std::optional<Color> FromHex(std::string_view hex) {
        // At most eight digits get past this test, so v can't overflow its 32 bits.
        if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
        uint32_t v = 0;
        for (size_t i = 1; i < hex.size(); ++i) {
            char c = hex[i];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        // Six digits carry no alpha, so an opaque one is appended and both forms share the layout
        // below: "#FF8000" becomes 0xFF8000FF, giving r 1, g 128/255 (about 0.50), b 0 and a 1.
        if (hex.size() == 7) v = (v << 8) | 0xFF;
        return Color(((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
                     (v & 0xFF) / 255.0f);
    }
};

}  // namespace Platform
