/*
 * A two-component float vector passed by value, with arithmetic, length and interpolation built on
 * its own operators. Functions that need a length go through Magnitude or SqrMagnitude, and those
 * that divide by one first make sure it is not zero.
 */
#pragma once
#include <cmath>

#include "platform/core/MathUtil.h"

namespace Platform {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison per component, with no tolerance: two results that differ by rounding are
    // unequal, and a NaN component equals nothing.
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // A vector shorter than 1e-5 normalises to zero rather than to noise.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > MathUtil::Epsilon ? *this / m : Zero();
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * MathUtil::Clamp01(t); }
    // Limits the length to `maxLength`, keeping the direction.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        // Comparing squares saves the square root for vectors already within the limit, and a zero
        // vector never reaches the division. For (3, 4) and a limit of 2, 25 > 4, so it scales by
        // 2 / 5 to (1.2, 1.6).
        float sq = v.SqrMagnitude();
        return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
    }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

}  // namespace Platform
