/*
 * Tests the timed routines: callbacks after a delay, moves towards a target that may itself move,
 * and movement along a curve. A routine runs on an owner component and does its first step inside
 * the starting call; the remaining steps come with the frames a test runs. Counters captured by
 * the callbacks show whether and how often a routine completed. The owner's and target's state
 * matters throughout: a dead or inactive owner or a destroyed target ends the movement without a
 * callback.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "support/EngineFixture.h"
#include "utils/GenericCoroutines.h"

using namespace Platform;
using CorvaleResources::CorvaleUtils::GenericCoroutines;

namespace {

// Has no behaviour of its own; it is there to have routines started on it.
class Owner : public Component {};

class TimedRoutines : public Testing::EngineFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, as the objects below are created in its engine.
        EngineFixture::SetUp();
        owner = Create("Owner")->AddComponent<Owner>();
        obj = Create("Obj")->GetTransform();
        target = Create("Target")->GetTransform();
    }
    Owner* owner = nullptr;
    Transform* obj = nullptr;
    Transform* target = nullptr;
};

// Interpolated positions carry rounding errors, so each component is compared with a tolerance.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(TimedRoutines, DoAfterTimeZeroAndHalfASecond) {
    int zero = 0, half = 0;
    GenericCoroutines::DoAfterTime(
        0.0f, [&] { ++zero; }, owner);
    // No frame has run yet: a delay of zero calls back before DoAfterTime returns.
    EXPECT_EQ(zero, 1);  // the nested wait ends in its own first step
    float start = Time::GameTime();
    float firedAt = -1;
    GenericCoroutines::DoAfterTime(
        0.5f,
        [&] {
            ++half;
            firedAt = Time::GameTime();
        },
        owner);
    // One second of frames, twice the delay, so a callback that repeated would be counted more
    // than once.
    Frames(60);
    EXPECT_EQ(half, 1);
    // The callback may not come early, apart from rounding, and must come within one frame of the
    // due time.
    EXPECT_GE(firedAt - start, 0.5f - 1e-5f);
    EXPECT_LT(firedAt - start, 0.5f + 1.0f / 60.0f);
}

TEST_F(TimedRoutines, TimeScaleZeroHoldsGameTimeButNotRealTime) {
    int game = 0, real = 0;
    GenericCoroutines::DoAfterTime(
        0.2f, [&] { ++game; }, owner);
    owner->StartRoutine(GenericCoroutines::DoAfterRealTime(0.2f, [&] { ++real; }));
    // Set after both timers have started. The 30 frames that follow are half a second of real
    // time, more than the 0.2 s asked for, while game time does not advance.
    Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    // The held timer is delayed, not lost: it runs out once game time moves again.
    Frames(30);
    EXPECT_EQ(game, 1);
}

TEST_F(TimedRoutines, MoveToFollowsAMovingTargetAndCallsBackOnce) {
    obj->SetPosition({0, 0, 0});
    target->SetPosition({10, 0, 0});
    int calls = 0;
    GenericCoroutines::MoveTo(
        obj, 1.0f, target, {0, 1, 0}, [&] { ++calls; }, owner);
    ExpectNear(obj->Position(), {0, 0, 0});  // game time stands still in the starting call
    // The target's z changes before each frame, so the move has to read its position anew at every
    // step. 80 frames are 1.33 s, enough to finish the move and show that there is no second
    // callback.
    for (int i = 0; i < 80; ++i) {
        target->SetPosition({10, 0, static_cast<float>(i)});
        Frames(1);
    }
    EXPECT_EQ(calls, 1);
    // Ended on the target's position of the final step plus the offset, and stayed there.
    EXPECT_NEAR(obj->Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(obj->Position().y, 1.0f, 1e-4f);
}

TEST_F(TimedRoutines, MoveToWithNoTimeLandsAtOnce) {
    target->SetPosition({3, 0, 0});
    int calls = 0;
    GenericCoroutines::MoveTo(
        obj, 0.0f, target, [&] { ++calls; }, owner);
    // With no time to fill, both the jump and the callback happen inside the call.
    EXPECT_EQ(calls, 1);
    ExpectNear(obj->Position(), {3, 0, 0});
}

TEST_F(TimedRoutines, DeadOrInactiveOwnersAndDestroyedTargets) {
    target->SetPosition({10, 0, 0});
    int calls = 0;
    // Owner destroyed before the call: nothing moves.
    auto* gone = Create("Gone")->AddComponent<Owner>();
    engine->Destroy(gone->GetSceneObject());
    GenericCoroutines::MoveTo(
        obj, 1.0f, target, [&] { ++calls; }, gone);
    // Longer than the one second asked for, so a move that had started would have shown.
    Frames(70);
    ExpectNear(obj->Position(), {0, 0, 0});
    // Owner deactivated halfway: obj stays halfway, no callback.
    GenericCoroutines::MoveTo(
        obj, 1.0f, target, [&] { ++calls; }, owner);
    Frames(30);
    owner->GetSceneObject()->SetActive(false);
    // After 30 of about 60 frames x is near 5; the bounds of 3 and 7 leave room for a frame more
    // or less.
    float halfway = obj->Position().x;
    Frames(60);
    EXPECT_GT(halfway, 3.0f);
    EXPECT_LT(halfway, 7.0f);
    EXPECT_FLOAT_EQ(obj->Position().x, halfway);
    // Target destroyed mid-move: the move ends where it is.
    owner->GetSceneObject()->SetActive(true);
    GenericCoroutines::MoveTo(
        obj, 1.0f, target, [&] { ++calls; }, owner);
    Frames(10);
    engine->Destroy(target->GetSceneObject());
    Frames(70);
    // One counter serves all three moves. It also shows that the interrupted second move did not
    // pick up again and complete when its owner was reactivated.
    EXPECT_EQ(calls, 0);
}

TEST_F(TimedRoutines, MoveAndRotateToEndsTurnedAsTheTargetWasAtTheLastMovingStep) {
    target->SetPosition({0, 0, 5});
    // The callback may be null.
    GenericCoroutines::MoveAndRotateTo(obj, 0.5f, target, nullptr, owner);
    Quaternion last;
    for (int i = 0; i < 60; ++i) {
        // Three degrees a frame give each frame its own angle, so the rotation obj ends with tells
        // at which frame it stopped turning.
        last = Quaternion::Euler(0, static_cast<float>(i * 3), 0);
        target->SetRotation(last);
        Frames(1);
    }
    // The final step (one frame after the last moving step) does not turn, so obj's rotation is
    // the target's rotation of the moving step that reached the full fraction.
    float angleToFinal = Quaternion::Angle(obj->Rotation(), target->Rotation());
    // The target went on turning after the half-second move had ended, so the two must differ by
    // now.
    EXPECT_GT(angleToFinal, 1.0f);
    bool matchedEarlier = false;
    // Looks for obj's rotation among the angles the target has had; a match within 0.01 degrees
    // means it took one of them whole and did not stop between two.
    for (int i = 0; i < 60; ++i)
        matchedEarlier |=
            Quaternion::Angle(obj->Rotation(), Quaternion::Euler(0, static_cast<float>(i * 3), 0)) < 0.01f;
    EXPECT_TRUE(matchedEarlier);
}

TEST_F(TimedRoutines, InterpolateFollowsTheBezierCurve) {
    obj->SetPosition({0, 0, 0});
    Vector3 p1{4, 0, 0}, p2{4, 0, 4};
    int calls = 0;
    // The curve starts at obj's own position, with p1 as the control point and p2 as the end.
    GenericCoroutines::Interpolate(
        obj, 1.0f, [&] { ++calls; }, owner, std::vector<Vector3>{p1, p2});
    Frames(30);  // game time 0.5 s after the start
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, which gives (3, 0, 1): the curve is drawn
    // towards p1 without passing through it.
    ExpectNear(obj->Position(), Vector3::Zero() * 0.25f + p1 * 0.5f + p2 * 0.25f, 1e-3f);
    Frames(40);
    EXPECT_EQ(calls, 1);
    ExpectNear(obj->Position(), p2);

    // One point: a straight line.
    obj->SetPosition({0, 0, 0});
    GenericCoroutines::Interpolate(obj, 1.0f, nullptr, owner, std::vector<Vector3>{{0, 0, 8}});
    Frames(15);
    EXPECT_NEAR(obj->Position().x, 0.0f, 1e-5f);
    // 15 frames are a quarter of the time and give a quarter of the distance, 8 * 0.25 = 2: the
    // movement is linear, without easing.
    EXPECT_NEAR(obj->Position().z, 2.0f, 1e-3f);
}

TEST_F(TimedRoutines, InterpolateEdgeCases) {
    obj->SetPosition({1, 1, 1});
    int calls = 0;
    GenericCoroutines::Interpolate(
        obj, 1.0f, [&] { ++calls; }, owner, std::vector<Vector3>{});
    GenericCoroutines::Interpolate(
        obj, 0.0f, [&] { ++calls; }, owner, std::vector<Vector3>{{5, 5, 5}});
    Frames(70);
    // Neither an empty list nor a duration of zero moves obj or calls back. MoveTo differs here:
    // with no time it lands at once and does call back.
    EXPECT_EQ(calls, 0);
    ExpectNear(obj->Position(), {1, 1, 1});
    // The transform form reads the positions once, at the call.
    target->SetPosition({0, 0, 9});
    GenericCoroutines::Interpolate(obj, 0.5f, nullptr, owner, std::vector<Transform*>{target});
    target->SetPosition({100, 0, 0});
    // 40 frames are 0.67 s, past the half second the movement takes.
    Frames(40);
    ExpectNear(obj->Position(), {0, 0, 9});
}
