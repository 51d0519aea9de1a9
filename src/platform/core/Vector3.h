/*
 * A three-component float vector passed by value, with the arithmetic, products, interpolation and
 * angle helpers used on positions and directions. The helpers are built from the operators, Dot
 * and the two magnitude functions. Those that divide by a length test for a tiny or zero one first
 * and return a plain fallback, so a degenerate input does not turn into NaN.
 */
#pragma once
#include <cmath>
#include <string>

#include "platform/core/MathUtil.h"

namespace Platform {

// World axes: +x right, +y up, +z forward (left-handed, as the camera sees the sea).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // A vector shorter than 1e-5 normalises to zero rather than to noise.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > MathUtil::Epsilon ? *this / m : Zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The operand order sets the sign: Cross(Right(), Up()) is (0, 0, 1), which is Forward(), and
    // swapping the arguments gives Back().
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * MathUtil::Clamp01(t); }
    // Here t is used as given, so 1.5 lands half the distance beyond b and a negative t lands
    // before a.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.Magnitude();
        // Returning the target itself avoids overshoot and makes arrival exact, so callers can
        // compare with ==. From 0 to 10 on x with a step of 3 the result is 3. The zero test still
        // matters when maxDelta is negative and both points coincide, as the division below would
        // be 0 / 0.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sq = v.SqrMagnitude();
        return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
        float sq = normal.SqrMagnitude();
        // A normal this short gives no usable plane, so v comes back unchanged.
        if (sq < 1e-12f) return v;
        // Dividing by the squared length lets the normal have any length: v (1, 2, 3) with normal
        // (0, 2, 0) gives 4 / 4 = 1 and leaves (1, 0, 3).
        return v - normal * (Dot(v, normal) / sq);
    }
    // Unsigned angle in degrees.
    static float Angle(Vector3 a, Vector3 b) {
        float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        // A zero vector has no direction; its angle to anything is reported as 0.
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the ratio of parallel vectors slightly past 1, where acos returns NaN,
        // hence the clamp.
        return std::acos(MathUtil::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * MathUtil::Rad2Deg;
    }
    // "(x, y, z)" with two decimals, the form log lines use.
    std::string ToString() const;

    // Works per component, so the result may be neither input. When one of two components is NaN,
    // fmin takes the other.
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

}  // namespace Platform
