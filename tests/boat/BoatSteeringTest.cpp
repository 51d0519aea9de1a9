#include <gtest/gtest.h>

#include <cmath>

#include "boat/Boat.h"
#include "support/EngineFixture.h"

using namespace Corvale::Brinholt;
using Platform::Quaternion;
using Platform::Vector3;

namespace {

Vector3 Heading(float degrees) {
    return Quaternion::Euler(0, degrees, 0) * Vector3::Forward();
}

}  // namespace

TEST(BoatSteering, TurningStepsAlongTheChordAndSnapsWithinOneStep) {
    // RotateSpeed 5 and a 0.02 s step: a chord step of 0.1.
    struct Case {
        float from, to;  // headings in degrees
        bool snapped;
    } cases[] = {
        {0, 5, true},                       // chord 0.087: snaps
        {0, 6, false},                      // chord 0.105: one step
        {0, 90, false},  {90, -90, false},  // straight behind
        {0, 180, false},
    };
    for (const Case& c : cases) {
        const Vector3 f = Heading(c.from), d = Heading(c.to);
        Boat::Turn turn = Boat::RotateStep(f, d, 5.0f, 0.02f);
        const Vector3 f2 = turn.rotation * Vector3::Forward();
        EXPECT_EQ(turn.snapped, c.snapped) << c.from << " -> " << c.to;
        EXPECT_NEAR(f2.y, 0.0f, 1e-5f) << "no pitch";
        if (c.snapped) {
            EXPECT_NEAR((f2 - d).Magnitude(), 0.0f, 1e-5f);
            EXPECT_EQ(turn.remaining, 0.0f);
            continue;
        }
        // The new heading is the old one moved 0.1 along the chord, renormalised.
        const Vector3 u = (d - f).Normalized();
        const Vector3 expected = (f + u * 0.1f).Normalized();
        const bool reversed = Vector3::Dot(f, d) < -0.9999f;
        if (!reversed) {
            EXPECT_NEAR((f2 - expected).Magnitude(), 0.0f, 1e-4f) << c.from << " -> " << c.to;
            EXPECT_NEAR(turn.angularVelocity.Magnitude(), 5.0f, 1e-4f);
        }
        EXPECT_NEAR(turn.remaining, (d - f2).Magnitude(), 1e-5f);
        // Turning toward the wanted heading: the remaining chord shrinks on every step.
        EXPECT_LT(turn.remaining, (d - f).Magnitude() + 1e-6f);
    }
}

TEST(BoatSteering, AReversedBoatTurnsRatherThanStallingAndReachesTheHeading) {
    Vector3 f = Heading(0);
    const Vector3 d = Heading(180);
    Boat::Turn first = Boat::RotateStep(f, d, 5.0f, 0.02f);
    // The speed factor 1 - 0.5 r is (close to) zero: it turns before it moves.
    EXPECT_NEAR(1.0f - 0.5f * first.remaining, 0.0f, 2e-3f);
    EXPECT_GT(Vector3::Angle(f, first.rotation * Vector3::Forward()), 1.0f);
    int steps = 0;
    for (Boat::Turn t = first; !t.snapped && steps < 200; ++steps) {
        f = t.rotation * Vector3::Forward();
        t = Boat::RotateStep(f, d, 5.0f, 0.02f);
        if (t.snapped) f = t.rotation * Vector3::Forward();
    }
    EXPECT_LT(steps, 200);
    EXPECT_NEAR((f - d).Magnitude(), 0.0f, 1e-4f);
}

TEST(BoatSteering, SpeedBuildsUpAndDiesDownLinearly) {
    Testing::LogCapture log;
    BoatData data;  // Speed 5 over 2 s: 2.5 per second either way
    float speed = 0.0f;
    for (int i = 0; i < 60; ++i) speed = Boat::BuildUpSpeed(speed, true, data, 1.0f / 60.0f);
    EXPECT_NEAR(speed, 2.5f, 1e-4f);
    for (int i = 0; i < 120; ++i) speed = Boat::BuildUpSpeed(speed, true, data, 1.0f / 60.0f);
    EXPECT_EQ(speed, 5.0f);  // clamped at the top speed
    speed = Boat::BuildUpSpeed(speed, false, data, 0.5f);
    EXPECT_NEAR(speed, 3.75f, 1e-5f);
    speed = Boat::BuildUpSpeed(speed, false, data, 10.0f);  // the step itself is clamped to Speed
    EXPECT_EQ(speed, 0.0f);
    EXPECT_TRUE(log.Contains("not moved"));
    EXPECT_EQ(log.lines.front().second, "moved");
}

TEST(BoatSteering, NextContainerGoesOneDistanceBehindTheLastBody) {
    Boat::ChainPose pose = Boat::NextContainerPose({2, 1, 10}, Heading(90), 0.25f, 5.0f);
    EXPECT_NEAR((pose.position - Vector3(-3, 0.25f, 10)).Magnitude(), 0.0f, 1e-5f);
    // Euler angles from the unit vector toward the last body (1, 0.15, 0)/|..|: about one degree.
    const Vector3 dir = (Vector3(2, 1, 10) - pose.position).Normalized();
    const Quaternion expected = Quaternion::Euler(dir.x, dir.y, dir.z);
    EXPECT_NEAR(Quaternion::Angle(pose.rotation, expected), 0.0f, 1e-3f);
    EXPECT_LT(Quaternion::Angle(pose.rotation, Quaternion::Identity()), 1.5f);
}
