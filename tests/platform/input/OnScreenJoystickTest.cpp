/*
 * Drives the on-screen joystick with pointer, key and joystick events and reads its direction,
 * press state and geometry. X and Y turn pixel offsets from the stick's centre into the screen
 * fractions that events carry; the base radius is 200 pixels, so an offset of 100 reads as 0.5. A
 * scripted direction comes first, then the pointer holding the stick, then the keys. Two counters
 * joined to the stick's events tell how often a press or release was raised.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/OnScreenJoystick.h"
#include "support/JoystickFixture.h"

using namespace Platform;
using Testing::RaiseCounter;

namespace {

class OnScreenJoystickTest : public Testing::JoystickFixture {
protected:
    void SetUp() override {
        // The base class creates the stick, so it must run before the counters join the stick's
        // events; TearDown undoes this in reverse.
        JoystickFixture::SetUp();
        down = std::make_unique<RaiseCounter<StaticEvent<>>>(stick->OnPointerDown);
        up = std::make_unique<RaiseCounter<StaticEvent<>>>(stick->OnPointerUp);
    }
    void TearDown() override {
        down.reset();
        up.reset();
        JoystickFixture::TearDown();
    }
    // The allowed error is 1e-5 for expected values up to 1 and grows beyond that: 141.42 pixels
    // may be off by about 0.0014.
    static void ExpectNear(Vector2 actual, Vector2 expected, const char* what = "") {
        // Relative to the size of the value: pixels and unit directions alike.
        EXPECT_NEAR(actual.x, expected.x, 1e-5f * std::max(1.0f, std::abs(expected.x))) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-5f * std::max(1.0f, std::abs(expected.y))) << what;
    }

    // Take returns the raises since the last Take and starts again from zero.
    std::unique_ptr<RaiseCounter<StaticEvent<>>> down, up;
};

}  // namespace

TEST_F(OnScreenJoystickTest, APressOnTheBasePushesAndItsReleaseGivesZero) {
    struct Case {
        const char* name;
        std::function<InputEvent(double, double)> press, drag, release;
    };
    const std::vector<Case> cases = {
        {"touch", [](double x, double y) { return InputEvent::TouchDown(x, y); },
         [](double x, double y) { return InputEvent::TouchMove(x, y); },
         [](double x, double y) { return InputEvent::TouchUp(x, y); }},
        {"mouse", [](double x, double y) { return InputEvent::MouseDown(x, y); },
         [](double x, double y) { return InputEvent::MouseMove(x, y); },
         [](double x, double y) { return InputEvent::MouseUp(x, y); }},
    };
    for (const Case& c : cases) {
        Frame({c.press(X(100), Y(0))});
        EXPECT_TRUE(stick->IsPressed()) << c.name;
        ExpectNear(stick->Direction(), {0.5f, 0}, c.name);
        EXPECT_EQ(down->Take(), 1) << c.name;
        Frame({c.drag(X(0), Y(400))});  // twice the radius, straight up
        ExpectNear(stick->Direction(), {0, 1}, c.name);
        // The pointer is about 424 pixels out, so the offset is cut to the radius along the same
        // diagonal: 200 * 0.7071 = 141.42 per axis for the knob.
        Frame({c.drag(X(-300), Y(-300))});
        EXPECT_NEAR(stick->Direction().Magnitude(), 1.0f, 1e-5f) << c.name;
        ExpectNear(stick->Direction(), {-0.70710677f, -0.70710677f}, c.name);
        ExpectNear(stick->KnobOffsetPixels(), {-141.42136f, -141.42136f}, c.name);
        Frame({c.release(X(-300), Y(-300))});
        EXPECT_FALSE(stick->IsPressed()) << c.name;
        EXPECT_EQ(stick->Direction(), Vector2::Zero()) << c.name;
        EXPECT_EQ(up->Take(), 1) << c.name;
        EXPECT_EQ(down->Take(), 0) << c.name;
    }
}

// 201 pixels is one beyond the radius. (-150, 150) lies within the square around the base but
// about 212 pixels from its centre, so the base is tested as a circle. Where the press begins
// decides, not where it is dragged.
TEST_F(OnScreenJoystickTest, APressThatBeginsOffTheBaseIsIgnored) {
    Frame({InputEvent::TouchDown(X(0), Y(201))});
    Frame({InputEvent::TouchMove(X(10), Y(10))});  // dragged onto the base afterwards
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
    Frame({InputEvent::TouchUp(X(10), Y(10)), InputEvent::MouseDown(X(-150), Y(150))});
    Frame({InputEvent::MouseMove(X(0), Y(0))});
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(down->Take() + up->Take(), 0);
}

TEST_F(OnScreenJoystickTest, AnyFingerThatBeginsOnItHoldsIt) {
    Frame({InputEvent::TouchDown(0.9, 0.9, 1)});
    Frame({InputEvent::TouchDown(X(0), Y(-100), 2)});
    EXPECT_TRUE(stick->IsPressed());
    ExpectNear(stick->Direction(), {0, -0.5f});
    Frame({InputEvent::TouchUp(0.9, 0.9, 1)});
    EXPECT_TRUE(stick->IsPressed()) << "another finger's lift does not release it";
    Frame({InputEvent::TouchCancel(X(0), Y(-100), 2)});
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(up->Take(), 1);
}

// Opposite keys cancel to zero, and two at right angles are scaled to length one: W with D gives
// (1, 1), then 0.7071 on each axis.
TEST_F(OnScreenJoystickTest, ArrowKeysAndWasdPushItWhileNoPointerHoldsIt) {
    struct Case {
        std::vector<const char*> keys;
        Vector2 direction;
    };
    const std::vector<Case> cases = {
        {{"W"}, {0, 1}},
        {{"Down"}, {0, -1}},
        {{"A"}, {-1, 0}},
        {{"Right"}, {1, 0}},
        {{"W", "D"}, {0.70710677f, 0.70710677f}},
        {{"Left", "Right"}, {0, 0}},
        {{"S", "Left"}, {-0.70710677f, -0.70710677f}},
    };
    for (const Case& c : cases) {
        for (const char* k : c.keys) Send(InputEvent::KeyDown(k));
        Frame();
        ExpectNear(stick->Direction(), c.direction, c.keys[0]);
        for (const char* k : c.keys) Send(InputEvent::KeyUp(k));
        Frame();
        EXPECT_EQ(stick->Direction(), Vector2::Zero());
    }
    // The touch gives 50 / 200 = 0.25. W stays down throughout, so it steers again once the finger
    // lifts.
    Frame({InputEvent::KeyDown("W"), InputEvent::TouchDown(X(50), Y(0))});
    ExpectNear(stick->Direction(), {0.25f, 0}, "the pointer wins over the keys");
    Frame({InputEvent::TouchUp(X(50), Y(0))});
    ExpectNear(stick->Direction(), {0, 1}, "back to the keys");
    stick->keyboardSteering = false;
    Frame();
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
    // The single count comes from the touch; steering by keys raises no pointer events.
    EXPECT_EQ(down->Take(), 1);
}

TEST_F(OnScreenJoystickTest, AScriptedDirectionOverridesTheControl) {
    Frame({InputEvent::Joystick(0.3, -0.4)});
    ExpectNear(stick->Direction(), {0.3f, -0.4f});
    Frame({InputEvent::TouchDown(X(100), Y(0)), InputEvent::KeyDown("W")});
    ExpectNear(stick->Direction(), {0.3f, -0.4f});
    EXPECT_EQ(down->Take(), 1) << "touches on it are still reported";
    // A zero override still overrides: the touch and W are both held, yet the direction is zero.
    Frame({InputEvent::Joystick(0, 0)});
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
}

TEST_F(OnScreenJoystickTest, HidingZeroesItReleasesThePressAndIgnoresPresses) {
    Frame({InputEvent::TouchDown(X(100), Y(0))});
    stick->Hide();
    EXPECT_EQ(stick->Direction(), Vector2::Zero()) << "zero from the next read on";
    EXPECT_FALSE(stick->IsVisible());
    EXPECT_EQ(up->Take(), 1);
    Frame({InputEvent::TouchMove(X(150), Y(0))});
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
    Frame({InputEvent::TouchUp(X(150), Y(0)), InputEvent::KeyDown("W")});
    // This touch begins on the base while hidden and stays ignored after Show, so W decides the
    // direction until a new touch.
    Frame({InputEvent::TouchDown(X(0), Y(50))});
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
    EXPECT_FALSE(stick->IsPressed());
    stick->Show();
    Frame();
    ExpectNear(stick->Direction(), {0, 1}, "the keys again; the running touch began while hidden");
    Frame({InputEvent::TouchUp(X(0), Y(50))});
    Frame({InputEvent::TouchDown(X(0), Y(50))});
    ExpectNear(stick->Direction(), {0, 0.25f});
    EXPECT_EQ(down->Take(), 2);
}

TEST_F(OnScreenJoystickTest, DisablingWhileHeldReleasesButDestroyingCallsNoOne) {
    Frame({InputEvent::MouseDown(X(0), Y(100))});
    stick->SetEnabled(false);
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
    EXPECT_EQ(up->Take(), 1);
    Frames(2);
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
    stick->SetEnabled(true);
    Frame({InputEvent::MouseUp(X(0), Y(100))});
    Frame({InputEvent::MouseDown(X(0), Y(100))});
    EXPECT_TRUE(stick->IsPressed());
    // The counters are joined to events inside the stick, so they are dropped before it is
    // destroyed. TearDown can then reset the empty pointers again.
    up.reset();
    down.reset();
    int calls = 0;
    stick->OnPointerUp.JoinFunction(this, [&] { ++calls; });
    // The stick is pressed here, so a release raised by destroying it would show in calls.
    engine->Destroy(stick->GetSceneObject());
    EXPECT_EQ(calls, 0);
}

// 30 / 200 = 0.15 is inside the dead zone: pressed, but zero direction. Outside it the value is
// not rescaled: 60 / 200 stays 0.3, where stretching 0.2 to 1 over the full range would give
// 0.125.
TEST_F(OnScreenJoystickTest, DeadZoneAndDrawingGeometry) {
    stick->deadZone = 0.2f;
    Frame({InputEvent::TouchDown(X(30), Y(0))});
    EXPECT_TRUE(stick->IsPressed());
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
    Frame({InputEvent::TouchMove(X(60), Y(0))});
    ExpectNear(stick->Direction(), {0.3f, 0});
    EXPECT_EQ(stick->CentrePixels(), Vector2(500, 200));
    EXPECT_EQ(stick->BaseRadiusPixels(), 200.0f);
    EXPECT_EQ(stick->KnobRadiusPixels(), 80.0f);
    ExpectNear(stick->KnobOffsetPixels(), {60, 0});
}

namespace {
// Notes the frame number and direction at each physics step, showing which frame a step ran in and
// what input it saw.
class StepReader : public Component {
public:
    Ref<OnScreenJoystick> stick;
    std::vector<std::pair<long, Vector2>> reads;

protected:
    void OnPhysicsStep() override { reads.emplace_back(Time::FrameCount(), stick->Direction()); }
};
}  // namespace

TEST_F(OnScreenJoystickTest, PhysicsStepsSeeTheFramesOwnInput) {
    StepReader* reader = Create("Reader")->AddComponent<StepReader>();
    reader->stick = stick;
    Frames(1);                                     // 1/60 s: no step yet
    // Input has to be applied before the physics steps of its frame, or this read would be zero.
    // An offset of 200 lies on the rim and still counts as on the base.
    Frame({InputEvent::TouchDown(X(0), Y(200))});  // frame 2 runs the first step
    ASSERT_EQ(reader->reads.size(), 1u);
    EXPECT_EQ(reader->reads[0].first, 2);
    ExpectNear(reader->reads[0].second, {0, 1});
}
