/*
 * Feeds simulated touch and mouse events into frames and checks three classes. TouchInput2D
 * reports start, move and end with pixel positions, TouchHandler2D turns those reports into taps,
 * swipes and moves, and TouchInput3D casts a ray at each position to find a point on the ground.
 * Events give positions as fractions of the screen, while most results are in pixels of a 1280 by
 * 720 screen. Results come from static accessors, static events and component fields. The handler
 * listens to TouchInput2D's events, so its tests add both components.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputEvent.h"
#include "support/InputFixture.h"
#include "utils/TouchHandler2D.h"
#include "utils/TouchInput2D.h"
#include "utils/TouchInput3D.h"

using namespace Platform;
using CorvaleResources::CorvaleUtils::TouchHandler2D;
using CorvaleResources::CorvaleUtils::TouchInput2D;
using CorvaleResources::CorvaleUtils::TouchInput3D;
using Testing::RaiseCounter;

namespace {

// Frames of 1/64 s: sums of frame times are exact, so durations meet thresholds exactly.
constexpr float kFrame = 1.0f / 64.0f;

class TouchInputTest : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        UseFrameDelta(kFrame);
    }
    TouchInput2D* AddInput2D() { return Create("Touch Input")->AddComponent<TouchInput2D>(); }
    TouchHandler2D* AddHandler() {
        TouchHandler2D* h = Create("Touch Handler")->AddComponent<TouchHandler2D>();
        Frames(1);  // it joins before its first frame
        return h;
    }
};

// Counts the raises of the three static events. Take returns what has come in since the previous
// Take, so each expectation covers only the frames in between.
struct Reports {
    RaiseCounter<StaticEvent<>> start{TouchInput2D::OnInputStart};
    RaiseCounter<StaticEvent<>> moved{TouchInput2D::OnInputMoved};
    RaiseCounter<StaticEvent<>> end{TouchInput2D::OnInputEnd};
    std::array<int, 3> Take() { return {start.Take(), moved.Take(), end.Take()}; }
};
using Counts = std::array<int, 3>;  // start, moved, end

}  // namespace

TEST_F(TouchInputTest, NormalisedPositionsDivideByTheScreenSizeAtTheCall) {
    AddInput2D();
    Screen::SetSize(1080, 1920);
    Frame({InputEvent::TouchDown(540.0 / 1080.0, 480.0 / 1920.0)});
    EXPECT_EQ(TouchInput2D::GetStartPositionRaw(), Vector2(540, 480));
    EXPECT_EQ(TouchInput2D::GetStartPositionNormalized(), Vector2(0.5f, 0.25f));
    EXPECT_EQ(TouchInput2D::startPositionNormalized, Vector2(0.5f, 0.25f));
    Frame({InputEvent::TouchMove(1.0, 1.0)});
    EXPECT_EQ(TouchInput2D::GetRuntimePositionNormalized(), Vector2(1, 1));
    Screen::SetSize(2160, 3840);  // read at the moment of the call
    // The raw position stays at (1080, 1920) while the screen doubles, so the fraction drops from
    // 1 to 0.5.
    EXPECT_EQ(TouchInput2D::GetRuntimePositionNormalized(), Vector2(0.5f, 0.5f));
}

TEST_F(TouchInputTest, AHeldMouseReportsEveryFrameAStillFingerNever) {
    AddInput2D();
    Reports r;
    Frame({InputEvent::MouseDown(0.5, 0.5)});
    EXPECT_EQ(r.Take(), (Counts{1, 0, 0}));
    // The press frame gave only a start. Each further frame with the button held gives one move
    // report, even though the mouse stands still.
    Frames(3);
    EXPECT_EQ(r.Take(), (Counts{0, 3, 0}));
    Frame({InputEvent::MouseUp(0.5, 0.5)});
    EXPECT_EQ(r.Take(), (Counts{0, 0, 1}));
    Frames(2);
    EXPECT_EQ(r.Take(), (Counts{0, 0, 0}));

    Frame({InputEvent::TouchDown(0.5, 0.5)});
    // The same wait with a finger gives no move report; one comes only when the finger changes
    // position.
    Frames(3);
    EXPECT_EQ(r.Take(), (Counts{1, 0, 0}));
    Frame({InputEvent::TouchMove(0.6, 0.5)});
    EXPECT_EQ(r.Take(), (Counts{0, 1, 0}));
    Frame({InputEvent::TouchUp(0.6, 0.5)});
    EXPECT_EQ(r.Take(), (Counts{0, 0, 1}));
}

TEST_F(TouchInputTest, ReportsKeepTimesAndPositions) {
    TouchInput2D* in = AddInput2D();
    // Lets some time pass first, so that a start time left at zero would not match.
    Frames(4);
    Frame({InputEvent::TouchDown(0.25, 0.5)});
    const float start = Time::GameTime();
    EXPECT_TRUE(TouchInput2D::inputStarted);
    EXPECT_EQ(in->inputStartTime, start);
    Frames(2);
    Frame({InputEvent::TouchMove(0.5, 0.5)});
    // Two idle frames and the move frame make three since the start. While the input runs, the
    // duration is measured up to the present frame.
    EXPECT_EQ(in->GetInputDuration(), 3 * kFrame);
    EXPECT_EQ(TouchInput2D::GetRuntimePositionRaw(), Vector2(640, 360));
    Frame({InputEvent::TouchUp(0.75, 0.5)});
    EXPECT_FALSE(TouchInput2D::inputStarted);
    EXPECT_EQ(in->inputEndTime, start + 4 * kFrame);
    EXPECT_EQ(in->GetInputDuration(), 4 * kFrame);
    EXPECT_EQ(TouchInput2D::GetEndPositionRaw(), Vector2(960, 360));
    // The release at 0.75 of the width, pixel 960, goes to the end position only.
    EXPECT_EQ(TouchInput2D::GetRuntimePositionRaw(), Vector2(640, 360)) << "keeps the last moved position";
    EXPECT_EQ(TouchInput2D::GetStartPositionRaw(), Vector2(320, 360));
}

TEST_F(TouchInputTest, ACancelledTouchLeavesTheInputRunning) {
    AddInput2D();
    Reports r;
    Frame({InputEvent::TouchDown(0.1, 0.1, 1)});
    Frame({InputEvent::TouchMove(0.2, 0.1, 1)});
    Frame({InputEvent::TouchCancel(0.2, 0.1, 1)});
    EXPECT_EQ(r.Take(), (Counts{1, 1, 0}));
    // A cancel raises no end and leaves inputStarted set. That is why the next touch below gets no
    // start report, although its move and end are reported.
    EXPECT_TRUE(TouchInput2D::inputStarted);
    Frames(2);
    Frame({InputEvent::TouchDown(0.8, 0.8, 2)});
    EXPECT_EQ(r.Take(), (Counts{0, 0, 0})) << "the next touch's start is not reported";
    Frame({InputEvent::TouchMove(0.7, 0.8, 2)});
    Frame({InputEvent::TouchUp(0.7, 0.8, 2)});
    EXPECT_EQ(r.Take(), (Counts{0, 1, 1}));
    // 0.1 of 1280 and of 720, from the first touch: without a start report the start position is
    // not renewed.
    EXPECT_EQ(TouchInput2D::GetStartPositionRaw(), Vector2(128, 72)) << "still the cancelled touch's start";
    EXPECT_EQ(TouchInput2D::GetEndPositionRaw(), Vector2(0.7f * 1280, 0.8f * 720));
}

TEST_F(TouchInputTest, ASecondInstanceDestroysItsOwnObject) {
    engine->CreateScene("Level");
    TouchInput2D* first = AddInput2D();
    EXPECT_EQ(TouchInput2D::instance.Get(), first);
    EXPECT_EQ(first->GetSceneObject()->GetScene()->Name(), "KeptAcrossLoads");
    SceneObject* second = Create("Second");
    // The reference turns false once the object is destroyed, so it can still be tested after
    // AddComponent, when the plain pointer may no longer be used.
    Ref<SceneObject> secondRef = second;
    second->AddComponent<TouchInput2D>();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(TouchInput2D::instance.Get(), first);

    SceneObject* local = Create("Not kept");
    // Inactive while the flag is changed, so that the component sees dontDestroyOnLoad as false
    // when it is activated.
    local->SetActive(false);
    local->AddComponent<TouchInput3D>()->dontDestroyOnLoad = false;
    local->SetActive(true);
    TouchInput3D* first3D = local->GetComponent<TouchInput3D>();
    EXPECT_NE(local->GetScene()->Name(), "KeptAcrossLoads");
    Ref<SceneObject> second3D = Create("3D again");
    second3D->AddComponent<TouchInput3D>();
    EXPECT_FALSE(second3D);
    EXPECT_EQ(TouchInput3D::instance.Get(), first3D);
}

TEST_F(TouchInputTest, HandlerTellsTapsByDuration) {
    struct Case {
        bool touch;
        // The longest tap counts for the result whether or not this is set: 16 frames exceed 0.2 s
        // and give no tap in either setting.
        bool hasTapMaxDuration;
        float tapMaxDuration;
        // At 1/64 s each, 12 frames are exactly 0.1875 s. The limit is inclusive, so 12 frames
        // still tap at that limit and 13 do not.
        int frames;  // from start to end
        bool tapped;
    };
    const std::vector<Case> cases = {
        {true, false, 0.2f, 12, true},   // 0.1875 s
        {true, false, 0.2f, 16, false},  // 0.25 s
        {false, false, 0.2f, 12, true},  // the mouse alike
        {false, true, 0.2f, 16, false},    {true, true, 0.2f, 1, true},
        {true, false, 0.1875f, 12, true},  // exactly the longest tap
        {true, false, 0.1875f, 13, false},
    };
    AddInput2D();
    TouchHandler2D* h = AddHandler();
    RaiseCounter<StaticEvent<>> tapped(TouchHandler2D::OnTapped);
    for (const Case& c : cases) {
        h->hasTapMaxDuration = c.hasTapMaxDuration;
        h->tapMaxDuration = c.tapMaxDuration;
        Frame({c.touch ? InputEvent::TouchDown(0.5, 0.5) : InputEvent::MouseDown(0.5, 0.5)});
        // The release below takes a frame of its own, so the input lasts c.frames frames in all.
        Frames(c.frames - 1);
        EXPECT_TRUE(h->inputStarted);
        Frame({c.touch ? InputEvent::TouchUp(0.5, 0.5) : InputEvent::MouseUp(0.5, 0.5)});
        EXPECT_FALSE(h->inputStarted);
        EXPECT_EQ(h->inputDuration, c.frames * kFrame);
        EXPECT_EQ(tapped.Take(), c.tapped ? 1 : 0) << c.frames << " frames, longest tap " << c.tapMaxDuration;
        Frames(2);
    }
}

TEST_F(TouchInputTest, HandlerHoldsMovesBackWhileTheInputCouldBeATap) {
    AddInput2D();
    TouchHandler2D* h = AddHandler();
    h->hasTapMaxDuration = true;
    h->tapMaxDuration = 0.2f;
    std::vector<float> moveTimes;
    // The fixture's pointer is the key for leaving again. The event is static and the function
    // refers to locals, so it has to leave before the test ends.
    TouchHandler2D::OnMove.JoinFunction(this, [&](Vector2) { moveTimes.push_back(h->inputDuration); });
    Frame({InputEvent::MouseDown(0.5, 0.5)});
    // A held mouse gives one report per frame, so 14 reports reach the handler, and the first ten
    // come too early to be passed on as moves.
    Frames(14);
    TouchHandler2D::OnMove.LeaveFunction(this);
    // Reports at 1/64 .. 14/64 s; 0.16 s lies between the 10th (0.15625) and the 11th (0.171875).
    EXPECT_EQ(moveTimes, (std::vector<float>{11 * kFrame, 12 * kFrame, 13 * kFrame, 14 * kFrame}));

    h->hasTapMaxDuration = false;
    int moves = 0;
    TouchHandler2D::OnMove.JoinFunction(this, [&](Vector2) { ++moves; });
    // The button is still held from the part above, so it is released before the new press.
    // Neither this frame nor the press frame may raise a move, as only one is expected in total.
    Frame({InputEvent::MouseUp(0.5, 0.5)});
    Frame({InputEvent::MouseDown(0.5, 0.5)});
    Frame();
    TouchHandler2D::OnMove.LeaveFunction(this);
    EXPECT_EQ(moves, 1) << "without hasTapMaxDuration the first report moves";
}

TEST_F(TouchInputTest, HandlerSwipesOnlyAtChangedPositions) {
    AddInput2D();
    AddHandler();
    RaiseCounter<StaticEvent<>> swipes(TouchHandler2D::OnSwipe);
    std::vector<Vector2> deltas;
    TouchHandler2D::OnMove.JoinFunction(this, [&](Vector2 d) { deltas.push_back(d); });

    // A touch without a moved phase, and a mouse press released where it went down: no swipe.
    Frame({InputEvent::TouchDown(0.5, 0.5)});
    Frames(3);
    Frame({InputEvent::TouchUp(0.5, 0.5)});
    Frame({InputEvent::MouseDown(0.25, 0.5)});
    Frames(3);
    Frame({InputEvent::MouseUp(0.25, 0.5)});
    EXPECT_EQ(swipes.Take(), 0);

    // A moving touch swipes at its first move report.
    Frame({InputEvent::TouchDown(0.5, 0.5)});
    Frame({InputEvent::TouchMove(0.5, 0.6)});
    EXPECT_EQ(swipes.Take(), 1);
    Frame({InputEvent::TouchUp(0.5, 0.6)});
    Frames(2);

    // A held mouse that moves once and stays: the position is compared with the one two reports
    // back, so the report after the move swipes too, and the next ones don't.
    deltas.clear();
    Frame({InputEvent::MouseDown(0.5, 0.5)});
    std::vector<int> perReport;
    Frame({InputEvent::MouseMove(0.75, 0.5)});
    perReport.push_back(swipes.Take());
    for (int i = 0; i < 3; ++i) {
        Frame();
        perReport.push_back(swipes.Take());
    }
    // The press is at x = 640 and the first report at 960. The second report is also at 960, but
    // two reports back is still 640, so it swipes as well. From the third on, 960 is compared with
    // 960.
    EXPECT_EQ(perReport, (std::vector<int>{1, 1, 0, 0}));
    ASSERT_EQ(deltas.size(), 4u);
    EXPECT_EQ(deltas[0], Vector2(320, 0));
    // The move's delta is taken from the report just before, so it is zero here although this
    // report still swipes. All four reports raise a move, including those without movement.
    EXPECT_EQ(deltas[1], Vector2(0, 0));
    TouchHandler2D::OnMove.LeaveFunction(this);
}

TEST_F(TouchInputTest, HandlerEndsWhereTheInputWasLastReported) {
    AddInput2D();
    TouchHandler2D* h = AddHandler();
    Frame({InputEvent::TouchDown(0.1, 0.1)});
    EXPECT_EQ(h->inputStartPosition, Vector2(128, 72));
    Frame({InputEvent::TouchMove(0.2, 0.2)});
    Frame({InputEvent::TouchMove(0.3, 0.3), InputEvent::TouchUp(0.9, 0.9)});  // lifts elsewhere, no move
    // The move to 0.3 shares its frame with the release and is not reported as a move. The handler
    // therefore keeps 0.2 of the screen, (256, 144), while TouchInput2D has the release position.
    EXPECT_EQ(h->inputEndPosition, Vector2(256, 144));
    EXPECT_EQ(TouchInput2D::GetEndPositionRaw(), Vector2(0.9f * 1280, 0.9f * 720));

    Frame({InputEvent::TouchDown(0.5, 0.5)});
    Frame({InputEvent::TouchUp(0.5, 0.5)});
    // The end position of the previous touch, (256, 144), must not carry over into this one.
    EXPECT_EQ(h->inputEndPosition, Vector2(640, 360)) << "nothing reported: the start position";
}

TEST_F(TouchInputTest, ADestroyedHandlerHearsNothing) {
    AddInput2D();
    TouchHandler2D* h = AddHandler();
    RaiseCounter<StaticEvent<>> swipes(TouchHandler2D::OnSwipe);
    engine->Destroy(h->GetSceneObject());
    Frame({InputEvent::TouchDown(0.5, 0.5)});
    Frame({InputEvent::TouchMove(0.6, 0.5)});
    EXPECT_EQ(swipes.Take(), 0);
    // The event is static and outlives the handler, so a subscription left behind would call into
    // a destroyed object.
    EXPECT_FALSE(TouchInput2D::OnInputMoved.HasSubscribers());
}

// ---------------------------------------------------------------- TouchInput3D

namespace {

// Needs no members, since the functions set below only compare its address.
class FakeCamera : public Component {};

// A camera looking straight down at the ground y = 0 from 100 units up: screen pixel (x, y)
// becomes the ray from (x, 100, y) downwards. Ground exists on layer 3 where x < 500.
class TouchInput3DTest : public TouchInputTest {
protected:
    void SetUp() override {
        TouchInputTest::SetUp();
        camera = Create("Main Camera")->AddComponent<FakeCamera>();
        // These functions must be in place before AddInput3D, because the component looks for its
        // camera before its first frame.
        TouchInput3D::findMainCamera = [this] { return camera; };
        TouchInput3D::screenPointToRay = [this](Component& cam,
                                                Vector2 p) -> std::optional<TouchInput3D::Ray> {
            EXPECT_EQ(&cam, camera);
            // Records each pixel a ray is asked for, so a test can check offsets apart from the
            // ground hit.
            rays.push_back(p);
            return TouchInput3D::Ray{{p.x, 100, p.y}, {0, -1, 0}};
        };
        TouchInput3D::rayCast = [this](const TouchInput3D::Ray& ray, float maxDistance,
                                       int mask) -> std::optional<Vector3> {
            EXPECT_EQ(maxDistance, 1000.0f);
            // Hits only if the mask includes bit 3 and x is below 500. The ray goes straight down,
            // so pixel (320, 360) gives the point (320, 0, 360).
            if (!(mask & (1 << 3)) || ray.origin.x >= 500) return std::nullopt;
            return Vector3(ray.origin.x, 0, ray.origin.z);
        };
    }
    TouchInput3D* AddInput3D() {
        TouchInput3D* t = Create("Touch Input 3D")->AddComponent<TouchInput3D>();
        Frames(1);  // takes the main camera before its first frame
        return t;
    }
    Component* camera = nullptr;
    std::vector<Vector2> rays;
};

}  // namespace

TEST_F(TouchInput3DTest, ReportsThePointsUnderTheInput) {
    TouchInput3D* t = AddInput3D();
    EXPECT_EQ(t->mainCamera.Get(), camera);
    RaiseCounter<OwnedStaticEvent<TouchInput3D>> start(TouchInput3D::OnInputStart);
    RaiseCounter<OwnedStaticEvent<TouchInput3D>> moved(TouchInput3D::OnInputMoved);
    RaiseCounter<OwnedStaticEvent<TouchInput3D>> end(TouchInput3D::OnInputEnd);

    Frame({InputEvent::TouchDown(0.25, 0.5)});
    EXPECT_EQ(TouchInput3D::GetStartPosition3D(), Vector3(320, 0, 360));
    // The start also sets the runtime position, so it is valid before the first move.
    EXPECT_EQ(TouchInput3D::GetRuntimePosition3D(), Vector3(320, 0, 360));
    Frame({InputEvent::TouchMove(0.375, 0.25)});
    // 0.375 of 1280 is 480, just inside the ground's edge at 500, and 0.25 of 720 is 180.
    EXPECT_EQ(TouchInput3D::GetRuntimePosition3D(), Vector3(480, 0, 180));
    Frame({InputEvent::TouchMove(0.5, 0.25)});  // x 640: nothing there
    // A miss sets the point to zero; the last hit at (480, 0, 180) is not kept.
    EXPECT_EQ(TouchInput3D::GetRuntimePosition3D(), Vector3::Zero());
    Frame({InputEvent::TouchUp(0.125, 0.25)});
    EXPECT_EQ(TouchInput3D::GetEndPosition3D(), Vector3(160, 0, 180));
    EXPECT_EQ(t->GetInputDuration(), 3 * kFrame);
    // Both moves are counted, so the report is raised even when the ray hits nothing.
    EXPECT_EQ((std::array<int, 3>{start.Take(), moved.Take(), end.Take()}), (std::array<int, 3>{1, 2, 1}));
}

TEST_F(TouchInput3DTest, TheOffsetShiftsTheRayByFractionsOfTheScreen) {
    TouchInput3D* t = AddInput3D();
    t->SetOffset3D(Vector2(0, 0.1f), true);
    Frame({InputEvent::MouseDown(0.25, 0.5)});
    ASSERT_EQ(rays.size(), 1u);
    // The offset is a fraction of the screen: 0.1 of the height of 720 moves the ray up by 72
    // pixels, from 360 to 432.
    EXPECT_EQ(rays[0], Vector2(320, 360 + 0.1f * 720));
    EXPECT_EQ(TouchInput3D::GetStartPosition3D(), Vector3(320, 0, 360 + 0.1f * 720));
    // The same offset with false is not applied, so the ray goes back to the pointer's own pixel.
    t->SetOffset3D(Vector2(0, 0.1f), false);
    // An empty frame is enough, because a held mouse reports, and so casts a ray, in every frame.
    Frame();
    EXPECT_EQ(rays.back(), Vector2(320, 360));
}

TEST_F(TouchInput3DTest, TheLayerMaskFiltersAndNoCameraMeansNoPoint) {
    TouchInput3D* t = AddInput3D();
    // Leaves out layer 3, so the ray misses although x = 320 lies over the ground.
    t->layerMask3D = 1 << 2;
    Frame({InputEvent::TouchDown(0.25, 0.5)});
    EXPECT_EQ(TouchInput3D::GetStartPosition3D(), Vector3::Zero());
    t->layerMask3D = (1 << 2) | (1 << 3);
    Frame({InputEvent::TouchMove(0.25, 0.25)});
    EXPECT_EQ(TouchInput3D::GetRuntimePosition3D(), Vector3(320, 0, 180));
    // The camera disappears in the middle of a touch: the next move gives a zero point, but the
    // input itself keeps running.
    engine->Destroy(camera->GetSceneObject());
    Frame({InputEvent::TouchMove(0.25, 0.5)});
    EXPECT_EQ(TouchInput3D::GetRuntimePosition3D(), Vector3::Zero());
    EXPECT_TRUE(TouchInput3D::inputStarted);
}
