/*
 * Checks input from the events that go in to what the static Input calls report afterwards. Events
 * come from a test, a script or SDL's queue, and take effect when the fixture runs the next frame.
 * At most one press or release per control is applied in a frame, so later events can slip into
 * following frames. Two tests record a session, replay it and compare the two runs frame by frame.
 * The command line tests start the game as a child process and judge it by exit code, output and
 * the recording it writes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/InputFixture.h"

using namespace Platform;

namespace Platform {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in InputEvent's
// namespace. TypeName can give null, and the fallback keeps a null string from being streamed.
void PrintTo(const InputEvent& e, std::ostream* os) {
    *os << (InputScript::TypeName(e.type) ? InputScript::TypeName(e.type) : "touch_cancel") << "(" << e.x
        << ", " << e.y << ", '" << e.key << "', finger " << e.finger << ")";
}
}  // namespace Platform

namespace {

// Everything Input reports in one frame (finger ids left out: recordings renumber fingers).
struct Snapshot {
    std::vector<std::tuple<float, float, TouchPhase>> touches;
    Vector2 mouse;
    bool mouseDown, mouseHeld, mouseUp;
    std::vector<std::string> keysDown;
    // Left, W, M and Space, in that order; the replay test reads index 3 as Space.
    std::array<bool, 4> keysHeld;
    std::optional<Vector2> joystick;
    // Touch coordinates are compared as plain floats without tolerance, so a replay that is off by
    // one rounding step counts as different.
    bool operator==(const Snapshot&) const = default;
};

// Reads the state of the frame that has just run. Call it before running another, as the down and
// up flags and touch phases may change with the next frame.
Snapshot Take() {
    Snapshot s{};
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        s.touches.emplace_back(t.position.x, t.position.y, t.phase);
    }
    s.mouse = Input::MousePosition();
    s.mouseDown = Input::GetMouseButtonDown();
    s.mouseHeld = Input::GetMouseButton();
    s.mouseUp = Input::GetMouseButtonUp();
    s.keysDown = Input::KeysDownThisFrame();
    s.keysHeld = {Input::GetKey("Left"), Input::GetKey("W"), Input::GetKey("M"), Input::GetKey("Space")};
    s.joystick = Input::JoystickOverride();
    return s;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class InputSystemTest : public Testing::InputFixture {};

}  // namespace

// Places keys on and around frame edges. A time equal to a frame's own time belongs to that frame:
// B at 1/60 s goes down in frame 1, together with A at 0.
TEST_F(InputSystemTest, ScriptEventsApplyAtTheFirstFrameWhoseGameTimeReachesT) {
    // Frame n (1-based) has game time n/60 accumulated in float; probe times around frame edges.
    float frame3 = 0.0f;
    // Summed as the clock does it, because the float sum need not equal 3/60 exactly and C is
    // checked for equality against it below.
    for (int i = 0; i < 3; ++i) frame3 += 1.0f / 60.0f;
    // D lies 1e-6 s past frame 3. Floats near 0.05 are about 4e-9 apart, so the offset survives
    // the addition and must push D into frame 4.
    const std::vector<std::pair<std::string, float>> keys = {
        {"A", 0.0f}, {"B", 1.0f / 60.0f}, {"C", frame3}, {"D", frame3 + 1e-6f}, {"E", 0.1f}, {"F", 0.5f}};
    std::string script;
    for (auto& [key, t] : keys) script += InputScript::FormatLine(t, InputEvent::KeyDown(key)) + "\n";
    std::string error;
    auto entries = InputScript::Parse(script, "keys", error);
    ASSERT_TRUE(entries) << error;
    input->PlayScript(*entries);

    std::map<std::string, float> wentDownAt;
    std::vector<float> frameTimes;
    // 40 frames reach about 0.67 s, past the last key at 0.5 s, so the search below finds a frame
    // for each key.
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        frameTimes.push_back(Time::GameTime());
        for (auto& k : Input::KeysDownThisFrame()) wentDownAt[k] = Time::GameTime();
    }
    EXPECT_TRUE(input->ScriptFinished());
    for (auto& [key, t] : keys) {
        ASSERT_TRUE(wentDownAt.count(key)) << key;
        // Looked up in the measured times rather than computed: whether frame 6 falls just short
        // of 0.1 s depends on how the sum rounds.
        float expected =
            *std::find_if(frameTimes.begin(), frameTimes.end(), [t = t](float ft) { return ft >= t; });
        EXPECT_EQ(wentDownAt[key], expected) << key << " at t=" << t;
    }
    EXPECT_EQ(wentDownAt["C"], frame3);
    EXPECT_GT(wentDownAt["D"], frame3);
    EXPECT_TRUE(Input::GetKey("F"));
}

// 0.5 of 1080 is 540 and 0.25 of 1920 is 480. A fraction of 1.0 gives the full width or height.
TEST_F(InputSystemTest, PositionsAreFractionsOfTheScreenFromTheBottomLeft) {
    Screen::SetSize(1080, 1920);
    Frame({InputEvent::TouchDown(0.5, 0.25), InputEvent::MouseMove(1.0, 1.0)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 480));
    EXPECT_EQ(Input::MousePosition(), Vector2(1080, 1920));
}

// Began lasts one frame. A lifted finger is still listed in the frame of its lift, so that Ended
// can be read, and is gone in the next.
TEST_F(InputSystemTest, TouchPhasesFollowTheFinger) {
    Frame({InputEvent::TouchDown(0.1, 0.1)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Two moves in one frame merge: the last position counts and the delta spans both, from (0.1,
    // 0.1) to (0.3, 0.2), which is 256 by 72 pixels.
    Frame({InputEvent::TouchMove(0.2, 0.1), InputEvent::TouchMove(0.3, 0.2)});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(0.3f * 1280, 0.2f * 720));
    EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 0.2f * 1280, 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).deltaPosition.y, 0.1f * 720, 1e-3f);
    Frame({InputEvent::TouchMove(0.3, 0.2)});  // same place: not a move
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // A move and a lift can share a frame. Ended then takes precedence over Moved, and the
    // position is the lift's own, 0.5 * 1280 = 640.
    Frame({InputEvent::TouchMove(0.4, 0.2), InputEvent::TouchUp(0.5, 0.2)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position.x, static_cast<float>(0.5 * 1280));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

// The index follows touch-down order, not the finger id. Finger 7 keeps index 0 in the frame of
// its cancel; after that finger 3 moves up, so an index does not identify a finger across frames.
TEST_F(InputSystemTest, FingersAreListedInTheOrderTheyTouchedDown) {
    Frame({InputEvent::TouchDown(0.1, 0.1, 7), InputEvent::TouchDown(0.2, 0.2, 3)});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    Frame({InputEvent::TouchCancel(0.1, 0.1, 7)});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

// A press and its release within one frame are seen in two frames, in order, and every event
// after the release waits with it.
TEST_F(InputSystemTest, ASecondTransitionInOneFrameWaitsForTheNextFrame) {
    struct Case {
        const char* name;
        InputEvent press, release;
        std::function<bool()> down, held, up;
    };
    // For touch, held includes the Began phase, as the press frame expects down and held together.
    // The count is tested first, so index 0 is not read from an empty list.
    const std::vector<Case> cases = {
        {"mouse", InputEvent::MouseDown(0.5, 0.5), InputEvent::MouseUp(0.5, 0.5),
         [] { return Input::GetMouseButtonDown(); }, [] { return Input::GetMouseButton(); },
         [] { return Input::GetMouseButtonUp(); }},
        {"key", InputEvent::KeyDown("Space"), InputEvent::KeyUp("Space"),
         [] { return Input::GetKeyDown("Space"); }, [] { return Input::GetKey("Space"); },
         [] { return Input::GetKeyUp("Space"); }},
        {"touch", InputEvent::TouchDown(0.5, 0.5), InputEvent::TouchUp(0.5, 0.5),
         [] { return Input::TouchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Began; },
         [] { return Input::TouchCount() == 1 && Input::GetTouch(0).phase != TouchPhase::Ended; },
         [] { return Input::TouchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Ended; }},
    };
    for (const Case& c : cases) {
        // These four events need three frames. The press applies now; the release waits and holds
        // M back; the next frame takes the release and M, but the second press is again a second
        // transition and comes in the third.
        Frame({c.press, c.release, InputEvent::KeyDown("M"), c.press});
        EXPECT_TRUE(c.down()) << c.name;
        EXPECT_TRUE(c.held()) << c.name;
        EXPECT_FALSE(c.up()) << c.name;
        EXPECT_FALSE(Input::GetKey("M")) << c.name << ": a later event jumped the queue";
        Frame();
        EXPECT_TRUE(c.up()) << c.name;
        EXPECT_FALSE(c.held()) << c.name;
        EXPECT_TRUE(Input::GetKeyDown("M")) << c.name;
        Frame();
        EXPECT_TRUE(c.down()) << c.name << ": the second press";
        // Different controls, so both releases apply in one frame. The empty frame after it lets
        // the up states and the ended touch pass before the next case.
        Frame({c.release, InputEvent::KeyUp("M")});
        Frame();
        EXPECT_TRUE(Input::KeysDownThisFrame().empty());
        EXPECT_FALSE(c.held()) << c.name;
    }
}

// A release with nothing held is not reported as an up. Names match in any case but are listed in
// one spelling, in the order the events came: m, left gives M, Left.
TEST_F(InputSystemTest, KeysAreNamedInAnyCaseAndUnmatchedReleasesAreIgnored) {
    Frame({InputEvent::KeyUp("M"), InputEvent::MouseUp(0.5, 0.5), InputEvent::TouchUp(0.5, 0.5)});
    EXPECT_FALSE(Input::GetKeyUp("M"));
    EXPECT_FALSE(Input::GetMouseButtonUp());
    EXPECT_EQ(Input::TouchCount(), 0);
    Frame({InputEvent::KeyDown("m"), InputEvent::KeyDown("left")});
    EXPECT_TRUE(Input::GetKeyDown("M"));
    EXPECT_TRUE(Input::GetKeyDown("m"));
    EXPECT_TRUE(Input::GetKey("LEFT"));
    EXPECT_EQ(Input::KeysDownThisFrame(), (std::vector<std::string>{"M", "Left"}));
    EXPECT_FALSE(Input::GetKey("NoSuchKey"));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("M"));
    EXPECT_TRUE(Input::GetKey("M"));
    Frame({InputEvent::KeyUp("M")});
    EXPECT_TRUE(Input::GetKeyUp("M"));
    EXPECT_FALSE(Input::GetKey("M"));
    EXPECT_TRUE(Input::GetKey("Left"));
}

// Before the first joystick event the override is empty, which differs from a zero direction. (1,
// 1) is scaled to length one, 0.7071 on each axis, while (0, -0.5) is short enough to pass
// unchanged and replaces the earlier direction.
TEST_F(InputSystemTest, JoystickEventsHoldTheirDirectionAtMostLengthOne) {
    EXPECT_FALSE(Input::JoystickOverride());
    Frame({InputEvent::Joystick(1.0, 1.0)});
    ASSERT_TRUE(Input::JoystickOverride());
    EXPECT_NEAR(Input::JoystickOverride()->Magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(Input::JoystickOverride()->x, 0.70710677f, 1e-6f);
    Frames(5);
    Frame({InputEvent::Joystick(0.0, -0.5)});
    EXPECT_EQ(*Input::JoystickOverride(), Vector2(0, -0.5f));
}

TEST_F(InputSystemTest, HeadlessClipboardStaysInProcess) {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    Input::SetClipboard("level 7 seed");
    EXPECT_EQ(Input::GetClipboard(), "level 7 seed");
}

// SDL_PushEvent copies the event into the queue, so the local structs can be changed and reused
// after a push. Nothing is read from the queue until Frames runs.
TEST_F(InputSystemTest, PlatformEventsBecomeInputWithYUp) {
    UsePlatformEvents();
    Screen::SetSize(1000, 500);
    int windowEvents = 0;
    input->onWindowEvent = [&](const SDL_Event& e) { windowEvents += e.type == SDL_WINDOWEVENT; };

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 250;
    e.button.y = 100;  // 100 below the top edge
    SDL_PushEvent(&e);
    SDL_Event touchMouse = e;  // the platform's mouse copy of a touch
    // SDL marks such copies with SDL_TOUCH_MOUSEID. If this one were not dropped, the mouse would
    // end at (1, 499) and the position check below would fail.
    touchMouse.type = SDL_MOUSEMOTION;
    touchMouse.motion.which = SDL_TOUCH_MOUSEID;
    touchMouse.motion.x = 1;
    touchMouse.motion.y = 1;
    SDL_PushEvent(&touchMouse);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 5;
    finger.tfinger.fingerId = 42;
    // Finger coordinates are fractions from the top left: 0.25 * 1000 = 250 and, with y flipped,
    // (1 - 0.75) * 500 = 125.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    SDL_PushEvent(&finger);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&key);
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&window);
    Frames(1);

    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::MousePosition(), Vector2(250, 400));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(250, 125));
    EXPECT_TRUE(Input::GetKeyDown("Left"));
    EXPECT_EQ(windowEvents, 1);

    // A held key keeps sending key-down events flagged as repeats; they must not read as a new
    // press.
    SDL_Event repeat = key;
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    SDL_Event right = e;
    right.button.button = SDL_BUTTON_RIGHT;
    right.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&right);
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown("Left"));
    EXPECT_TRUE(Input::GetKey("Left"));
    EXPECT_TRUE(Input::GetMouseButton()) << "the right button's release is not the primary button's";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frames(1);
    EXPECT_TRUE(engine->QuitRequested());
}

// A session from the platform, recorded, then played as a script in a new run: the same input,
// frame for frame.
TEST_F(InputSystemTest, ARecordedSessionReplaysFrameForFrame) {
    const std::string path = ::testing::TempDir() + "input_recorded_session.jsonl";
    UsePlatformEvents();
    Screen::SetSize(1080, 1920);
    std::string error;
    ASSERT_TRUE(input->StartRecording(path, error)) << error;

    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    // SDL_Event is a union, so the coordinates go into motion or button according to the type.
    // They are pixels from the top left, while the finger helper takes fractions.
    auto mouse = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    };
    auto finger = [](Uint32 type, float x, float y, SDL_FingerID id = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    auto key = [](Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    };
    // Each entry: the platform events of one frame.
    std::vector<std::vector<SDL_Event>> frames = {
        {mouse(SDL_MOUSEMOTION, 10, 20)},
        {mouse(SDL_MOUSEBUTTONDOWN, 540, 1440)},
        {},
        {mouse(SDL_MOUSEMOTION, 600, 1400), mouse(SDL_MOUSEMOTION, 613, 1377)},
        {mouse(SDL_MOUSEBUTTONUP, 613, 1377), mouse(SDL_MOUSEBUTTONDOWN, 100, 100),
         mouse(SDL_MOUSEBUTTONUP, 100, 100)},
        {key(SDL_KEYDOWN, SDLK_w), key(SDL_KEYDOWN, SDLK_LEFT)},
        {key(SDL_KEYUP, SDLK_w), key(SDL_KEYDOWN, SDLK_w), key(SDL_KEYUP, SDLK_w)},
        {finger(SDL_FINGERDOWN, 0.3f, 0.9f)},
        {finger(SDL_FINGERMOTION, 0.31f, 0.85f)},
        {finger(SDL_FINGERUP, 0.4f, 0.8f), key(SDL_KEYUP, SDLK_LEFT)},
        {finger(SDL_FINGERDOWN, 0.5f, 0.5f), finger(SDL_FINGERUP, 0.5f, 0.5f), key(SDL_KEYDOWN, SDLK_SPACE)},
        {},
        {},
        {},
        {},
        {},
    };
    // The live run falls behind the table where a frame holds several transitions of one control.
    // At index 4 the release applies, the new press slips to index 5 and its release to index 6,
    // with the keys queued behind it. The empty entries at the end let the queue drain before
    // recording stops.
    std::vector<Snapshot> live;
    for (auto& events : frames) {
        for (auto& e : events) push(e);
        Frames(1);
        live.push_back(Take());
    }
    input->StopRecording();
    EXPECT_TRUE(live[4].mouseUp && !live[4].mouseDown);
    EXPECT_TRUE(live[5].mouseDown) << "the press after a release waits a frame";

    // A new run plays the recording.
    EXPECT_TRUE(live.back().keysHeld[3]) << "the last event was applied";
    EXPECT_TRUE(input->ScriptFinished()) << "nothing waits";
    UseFrameDelta(1.0f / 60.0f);
    // Recorded positions are fractions, so the same pixels come back only on the same screen size.
    // 613/1080 has no exact binary form, so the comparison covers rounding too.
    Screen::SetSize(1080, 1920);
    ASSERT_TRUE(input->LoadScript(path, error)) << error;
    std::vector<Snapshot> replay;
    for (size_t i = 0; i < frames.size(); ++i) {
        Frames(1);
        replay.push_back(Take());
    }
    ASSERT_EQ(live.size(), replay.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_TRUE(live[i] == replay[i]) << "frame " << i + 1;
    }
    std::remove(path.c_str());
}

namespace {

// exitCode is -1 if the pipe could not be opened or the process did not exit normally, a value no
// real exit status has.
struct RunResult {
    int exitCode;
    std::string output;
};

RunResult RunGame(const std::string& args) {
    // One store per test: the game refuses a store another running game holds, and ctest runs
    // these tests side by side.
    std::string prefs = ::testing::TempDir() + "input_cli_prefs_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite";
    std::string command = std::string(BRINHOLT_EXECUTABLE) + " --headless --log-file none --prefs " + prefs +
                          " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    // The pipe is read to its end before pclose: pclose waits for the child, and a child writing
    // to a full pipe would be waiting too.
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The stream closes when the function returns, so the whole text is in the file before the game is
// started on it.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace

TEST(InputCommandLine, ABadScriptStopsTheRunNamingTheFileAndLine) {
    const std::string path = ::testing::TempDir() + "input_cli_bad.jsonl";
    WriteFile(path,
              "{\"t\": 0, \"type\": \"mouse_down\", \"x\": 0.5, \"y\": 0.5}\n"
              "\n"
              "{\"t\": 0.5, \"type\": \"mouse_up\", \"x\": 0.5}\n");
    RunResult r = RunGame("--frames 5 --input " + path);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("input script '" + path + "' line 3: missing \"y\""), std::string::npos)
        << r.output;

    r = RunGame("--frames 5 --input " + ::testing::TempDir() + "no_such_script.jsonl");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("no_such_script.jsonl' can't be read"), std::string::npos) << r.output;
    std::remove(path.c_str());
}

// 30 frames of 1/60 s make 0.5 s, enough to pass the last event at 0.3 s.
TEST(InputCommandLine, AHeadlessRunPlaysAScriptAndRecordsTheSameEvents) {
    const std::string script = ::testing::TempDir() + "input_cli_play.jsonl";
    const std::string recording = ::testing::TempDir() + "input_cli_record.jsonl";
    const std::string text =
        "{\"t\": 0.05, \"type\": \"touch_down\", \"x\": 0.5, \"y\": 0.25}\n"
        "{\"t\": 0.1, \"type\": \"touch_move\", \"x\": 0.6, \"y\": 0.3}\n"
        "{\"t\": 0.1, \"type\": \"touch_up\", \"x\": 0.6, \"y\": 0.3}\n"
        "{\"t\": 0.2, \"type\": \"key_down\", \"key\": \"m\"}\n"
        "{\"t\": 0.3, \"type\": \"joystick\", \"x\": 0.5, \"y\": -0.5}\n";
    WriteFile(script, text);
    RunResult r = RunGame("--frames 30 --input " + script + " --record " + recording);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::string error;
    auto played = InputScript::Parse(text, "played", error);
    auto lines = InputScript::Parse(ReadFile(recording), recording, error);
    ASSERT_TRUE(played && lines) << error;
    // One frame line a frame, each before that frame's events; the events apart.
    std::optional<std::vector<InputScript::Entry>> recorded(std::in_place);
    int frameLines = 0;
    for (auto& e : *lines) {
        // A frame line carries a positive frameTime and an event line leaves it at 0, which tells
        // the two apart.
        if (e.frameTime > 0) {
            ++frameLines;
            EXPECT_EQ(e.frameTime, 1.0f / 60.0f);
        } else {
            recorded->push_back(e);
        }
    }
    EXPECT_EQ(frameLines, 30);
    ASSERT_EQ(recorded->size(), played->size());
    for (size_t i = 0; i < played->size(); ++i) {
        EXPECT_EQ((*recorded)[i].event, (*played)[i].event) << "line " << i + 1;
        // An event is recorded with the time of the frame that applied it, at most about one frame
        // after its scripted t. The one at 0.05 s lands in frame 3, or in frame 4 if the float sum
        // falls just short.
        EXPECT_GE((*recorded)[i].t, (*played)[i].t) << "line " << i + 1;
        EXPECT_LT((*recorded)[i].t, (*played)[i].t + 1.0f / 60.0f + 1e-6f) << "line " << i + 1;
    }
    // A release after a move (not after a press) in the same frame stays in that frame.
    EXPECT_EQ((*recorded)[2].t, (*recorded)[1].t);
    std::remove(script.c_str());
    std::remove(recording.c_str());
}

// Finger 4 touches first and is the one recorded. Finger 5 stays left out even after 4 lifts;
// finger 6 is taken because it touches down when no recorded finger is held.
TEST_F(InputSystemTest, RecordingKeepsToTheFirstFingerAndSaysSo) {
    const std::string path = ::testing::TempDir() + "input_recorded_fingers.jsonl";
    Testing::LogCapture log;
    std::string error;
    ASSERT_TRUE(input->StartRecording(path, error)) << error;
    Frame({InputEvent::TouchDown(0.1, 0.1, 4)});
    Frame({InputEvent::TouchDown(0.9, 0.9, 5), InputEvent::TouchMove(0.2, 0.1, 4),
           InputEvent::TouchMove(0.8, 0.9, 5)});
    Frame({InputEvent::TouchUp(0.2, 0.1, 4)});
    Frame({InputEvent::TouchUp(0.8, 0.9, 5), InputEvent::TouchDown(0.5, 0.5, 6)});
    Frame();  // the new finger begins in the frame after another lifted
    // Stopping a frame earlier would lose finger 6, whose touch-down is applied in the extra
    // frame.
    input->StopRecording();
    EXPECT_TRUE(log.Contains("only one finger is recorded"));
    std::string text = ReadFile(path);
    auto entries = InputScript::Parse(text, path, error);
    ASSERT_TRUE(entries) << error << "\n" << text;
    std::vector<InputEvent> events;
    for (auto& e : *entries)
        if (e.frameTime == 0) events.push_back(e.event);
    // The expected events name no finger: 4 and 6 both come back with the default id.
    EXPECT_EQ(events,
              (std::vector<InputEvent>{InputEvent::TouchDown(0.1, 0.1), InputEvent::TouchMove(0.2, 0.1),
                                       InputEvent::TouchUp(0.2, 0.1), InputEvent::TouchDown(0.5, 0.5)}));
    std::remove(path.c_str());
}

// A session with uneven frame times (as a window gives them) replays with the same frames: the same
// game times, physics steps and input, frame for frame.
TEST_F(InputSystemTest, AnUnevenlyTimedSessionReplaysFrameForFrame) {
    const std::string path = ::testing::TempDir() + "input_uneven_session.jsonl";
    struct Seen {
        float time, fixedTime;
        Snapshot input;
        bool operator==(const Seen&) const = default;
    };
    // The physics step is longer than 1/60 s but no longer than two such frames, so a 1/144 s
    // frame may run no step while 0.05 s covers at least one. The replay has to run its steps in
    // the same frames.
    const float lengths[] = {1 / 60.0f, 1 / 31.0f, 1 / 144.0f, 0.05f, 1 / 75.0f, 1 / 59.0f, 0.0213f};
    std::string error;
    ASSERT_TRUE(input->StartRecording(path, error)) << error;
    std::vector<Seen> live;
    for (int frame = 0; frame < 60; ++frame) {
        engine->SetScriptedFrameDelta(lengths[frame % 7]);  // stands in for the window's measured times
        std::vector<InputEvent> events;
        if (frame == 3) events = {InputEvent::TouchDown(0.2, 0.3), InputEvent::KeyDown("Left")};
        if (frame == 9) events = {InputEvent::TouchMove(0.4, 0.35), InputEvent::Joystick(0.6, -0.8)};
        if (frame == 10) events = {InputEvent::TouchUp(0.4, 0.35), InputEvent::KeyUp("Left")};
        // The release is a second transition, so it applies in frame 31 and must replay there.
        if (frame == 30) events = {InputEvent::MouseDown(0.9, 0.1), InputEvent::MouseUp(0.9, 0.1)};
        for (auto& e : events) Send(e);
        Frames(1);
        live.push_back({Time::GameTime(), engine->GetClock().fixedTime, Take()});
    }
    input->StopRecording();

    std::string text = ReadFile(path);
    auto entries = InputScript::Parse(text, path, error);
    ASSERT_TRUE(entries) << error;
    UseFrameDelta(1.0f / 60.0f);  // a replay's own frames would be even
    // The entries include the frame lines, and each replayed frame takes its recorded length
    // instead of the 1/60 s set above.
    input->PlayScript(*entries);
    std::vector<Seen> replay;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        replay.push_back({Time::GameTime(), engine->GetClock().fixedTime, Take()});
    }
    EXPECT_EQ(input->FrameTimesLeft(), 0u);
    ASSERT_EQ(replay.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) EXPECT_TRUE(replay[i] == live[i]) << "frame " << i;
    // Past the recording, frames take the engine's own length again.
    float before = Time::GameTime();
    Frames(1);
    // The tolerance is needed because the difference of two summed float times, here about 1.4 s,
    // need not give the frame length back exactly.
    EXPECT_NEAR(Time::GameTime() - before, 1.0f / 60.0f, 1e-5f);
    std::remove(path.c_str());
}
