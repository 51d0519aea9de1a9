#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/core/PoseLanes.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"

using namespace Platform;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Vector, NormaliseBelowThresholdGivesZero) {
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector2(0, 9e-6f).Normalized(), Vector2::Zero());
    ExpectNear(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f});
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 2, 3}, {1, 2, 5}), 2.0f);
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), {10, 0, 0});
}

TEST(Quaternion, EulerOrderIsYawOfPitchOfRoll) {
    // A heading of 90 turns forward onto right.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    // A pitch of 90 turns forward onto down.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    // Roll is applied first: right rolled by 90 about forward is up, then the heading turns it.
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::Right(), Vector3::Up());
}

// Euler leaves out the normalising of its unit axes: the bits must be those of the three turns about
// the normalised axes, -0, huge angles and NaN included.
TEST(Quaternion, EulerIsTheProductOfItsAxisTurnsBitForBit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    std::vector<Vector3> cases = {{0, 0, 0},      {-0.0f, -0.0f, -0.0f},
                                  {90, -90, 180}, {1e30f, -1e-30f, 360},
                                  {-0.0f, 0, 1},  {std::numeric_limits<float>::quiet_NaN(), 5, -5}};
    for (int i = 0; i < 2000; ++i) cases.push_back({angle(rng), angle(rng), angle(rng)});
    for (Vector3 e : cases) {
        const Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::Forward());
        const Quaternion q = Quaternion::Euler(e);
        EXPECT_EQ(std::memcmp(&q, &expected, sizeof q), 0) << e.x << "," << e.y << "," << e.z;
    }
}

// The pose paths' lanes must give the scalar operators' bits (-0 included: a lane that added a
// zero the scalar code does not would show here).
TEST(PoseLanes, MultiplyRotateAndConjugateAreTheScalarOperatorsBitForBit) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f);
    std::uniform_int_distribution<int> pick(0, 3);
    auto value = [&]() {
        switch (pick(rng)) {
            case 0:
                return 0.0f;
            case 1:
                return -0.0f;
            case 2:
                return any(rng) * 1e-20f;
            default:
                return any(rng);
        }
    };
    for (int i = 0; i < 20000; ++i) {
        const Quaternion a{value(), value(), value(), value()}, b{value(), value(), value(), value()};
        const Vector3 v{value(), value(), value()};
        Quaternion product, inverse;
        Vector3 turned;
        PoseLanes::Store(product, PoseLanes::Multiply(PoseLanes::Load(a), PoseLanes::Load(b)));
        PoseLanes::Store(inverse, PoseLanes::Conjugate(PoseLanes::Load(a)));
        PoseLanes::Store(turned, PoseLanes::Rotate(PoseLanes::Load(a), PoseLanes::Load(v)));
        const Quaternion expectedProduct = a * b, expectedInverse = a.Inverse();
        const Vector3 expectedTurned = a * v;
        ASSERT_EQ(std::memcmp(&product, &expectedProduct, sizeof product), 0) << i;
        ASSERT_EQ(std::memcmp(&inverse, &expectedInverse, sizeof inverse), 0) << i;
        ASSERT_EQ(std::memcmp(&turned, &expectedTurned, sizeof turned), 0) << i;
    }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 135, 350}, {80, 10, 5}, {0, 0, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Quaternion, LookRotationAndLerp) {
    Quaternion q = Quaternion::LookRotation({1, 0, 0}, Vector3::Up());
    ExpectNear(q * Vector3::Forward(), {1, 0, 0});
    ExpectNear(q * Vector3::Up(), {0, 1, 0});
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Forward parallel to up still gives a valid rotation.
    ExpectNear(Quaternion::LookRotation(Vector3::Up(), Vector3::Up()) * Vector3::Forward(), Vector3::Up());

    Quaternion half = Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.EulerAngles().y, 45.0f, 1e-3f);
}
