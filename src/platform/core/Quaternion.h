#pragma once
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/Vector3.h"

namespace Platform {

// Unit quaternion for rotations. Euler angles are degrees (x, y, z) applied in the order z, then x,
// then y, all about the fixed world axes: rotation = Ry * Rx * Rz. So y is the heading (yaw),
// x the pitch and z the roll, and a heading of 90 turns +z (forward) onto +x (right).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float x, float y, float z);
    // Euler's three factors, AngleAxis about the frame's y, x and z axes: Euler(x, y, z) is
    // AboutY(y) * AboutX(x) * AboutZ(z), multiplied in that order.
    static Quaternion AboutX(float degrees) { return AboutUnitAxis<0>(degrees); }
    static Quaternion AboutY(float degrees) { return AboutUnitAxis<1>(degrees); }
    static Quaternion AboutZ(float degrees) { return AboutUnitAxis<2>(degrees); }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // The rotation whose forward (+z) axis points along `forward` and whose up axis is as close to
    // `up` as that allows. A zero forward gives the identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // The shortest rotation turning direction `from` onto direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Normalised linear interpolation, taking the short way round; t is clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static float Angle(Quaternion a, Quaternion b);
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Inline: every transform turned (each fish on every physics step) normalises its rotation.
    Quaternion Normalized() const {
        const float m = std::sqrt(x * x + y * y + z * z + w * w);
        if (m < MathUtil::Epsilon) return Identity();
        return {x / m, y / m, z / m, w / m};
    }
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // Euler angles in degrees, each in [0, 360), in the order described above.
    Vector3 EulerAngles() const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;

private:
    // AngleAxis about a unit axis of the frame: normalising (0, 1, 0) gives it back bit for bit, so
    // the square root and the divisions are left out; every other operation is AngleAxis's.
    template <int kAxis>
    static Quaternion AboutUnitAxis(float degrees) {
        constexpr Vector3 n{kAxis == 0 ? 1.0f : 0.0f, kAxis == 1 ? 1.0f : 0.0f, kAxis == 2 ? 1.0f : 0.0f};
        const float half = degrees * MathUtil::Deg2Rad * 0.5f;
        const float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }
};

}  // namespace Platform
