/*
 * Follows gamepad input from three starting points: script lines parsed into events, events handed
 * straight to a frame, and a virtual SDL controller whose state has to travel through the
 * platform's event handling. The last two end at the same on-screen joystick, where a finger
 * outranks the stick and the stick outranks the keys. Rumble is checked in the other direction,
 * from the haptics back to the virtual device.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/GamepadHaptics.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "support/JoystickFixture.h"

using namespace Platform;

TEST(GamepadScript, StickAndButtonLinesReadBackAndBadOnesNameTheFault) {
    std::string error;
    auto entries = InputScript::Parse(
        "{\"t\": 0, \"type\": \"gamepad_stick\", \"x\": -0.25, \"y\": 1}\n"
        "{\"t\": 0.1, \"type\": \"gamepad_down\", \"button\": \"south\"}\n"
        "{\"t\": 0.2, \"type\": \"gamepad_up\", \"button\": \"South\"}",
        "pad.jsonl", error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].event, InputEvent::GamepadStick(-0.25, 1));
    EXPECT_EQ((*entries)[1].event, InputEvent::GamepadDown("South"));
    std::string written;  // what a recording writes reads back the same
    for (auto& e : *entries) written += InputScript::FormatLine(e.t, e.event) + "\n";
    auto again = InputScript::Parse(written, "recorded.jsonl", error);
    ASSERT_TRUE(again && again->size() == 3) << error;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*again)[i].event, (*entries)[i].event);
    // Each pair is a line and a part of the error it must give. The East case is well formed by
    // itself and fails only because no earlier line pressed that button.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"{\"t\": 0, \"type\": \"gamepad_down\", \"button\": \"Turbo\"}", "unknown gamepad button \"Turbo\""},
        {"{\"t\": 0, \"type\": \"gamepad_down\"}", "missing \"button\""},
        {"{\"t\": 0, \"type\": \"gamepad_up\", \"button\": \"East\"}",
         "gamepad_up of \"East\", which is not down"},
        {"{\"t\": 0, \"type\": \"gamepad_stick\", \"x\": 2, \"y\": 0}", "\"x\" is 2, outside -1..1"},
    };
    for (auto& [text, fault] : bad) {
        EXPECT_FALSE(InputScript::Parse(text, "pad.jsonl", error)) << text;
        EXPECT_NE(error.find(fault), std::string::npos) << error;
    }
}

namespace {
using GamepadSteering = Testing::JoystickFixture;
}

TEST_F(GamepadSteering, TheLeftStickPushesTheJoystickPastItsDeadZoneButAPointerWins) {
    Frame({InputEvent::GamepadStick(0.15, 0)});
    EXPECT_EQ(stick->Direction(), Vector2::Zero()) << "a stick at rest a little off centre";
    // The dead zone is 0.2 wide and the rest is stretched to the full range: (0.6 - 0.2) / (1 -
    // 0.2) = 0.5, while 0.15 above falls inside it.
    Frame({InputEvent::GamepadStick(0.6, 0)});
    EXPECT_NEAR(stick->Direction().x, 0.5f, 1e-5f) << "the dead zone's edge is zero, the rim a full push";
    // Right stays held from here to the end of the test, so the last step can fall back to it.
    Frame({InputEvent::GamepadStick(0, -1), InputEvent::KeyDown("Right")});
    EXPECT_NEAR(stick->Direction().y, -1.0f, 1e-5f) << "the stick before the keys";
    EXPECT_NEAR(stick->Direction().x, 0.0f, 1e-5f);
    Frame({InputEvent::TouchDown(X(100), Y(0))});
    EXPECT_NEAR(stick->Direction().x, 0.5f, 1e-4f) << "a finger on the control before the stick";
    Frame({InputEvent::TouchUp(X(100), Y(0)), InputEvent::GamepadStick(0, 0)});
    EXPECT_EQ(stick->Direction(), Vector2(1, 0)) << "released: the held key again";
}

namespace {

// SDL's virtual controller: a real game controller to SDL, driven by the test.
struct VirtualPad {
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test Pad";
        // SDL hands this pointer back to the rumble callback, which can't capture anything itself,
        // so the pad must stay at one address while attached.
        d.userdata = this;
        d.Rumble = [](void* self, Uint16 low, Uint16) {
            static_cast<VirtualPad*>(self)->rumbles.push_back(low);
            return 0;
        };
        index = SDL_JoystickAttachVirtualEx(&d);
    }
    ~VirtualPad() {
        // The handle is closed before its device is detached. Both checks let a test unplug the
        // pad itself and clear the fields.
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    // The virtual device's own handle, which sets its state.
    SDL_Joystick* Handle() {
        if (!joystick) joystick = SDL_JoystickOpen(index);
        return joystick;
    }
    int index = -1;
    SDL_Joystick* joystick = nullptr;
    std::vector<Uint16> rumbles;
};

}  // namespace

TEST_F(GamepadSteering, AConnectedControllerReachesInputAndRumblesAndLetsGoWhenItLeaves) {
    UsePlatformEvents();
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    Testing::LogCapture log;
    VirtualPad pad;
    ASSERT_GE(pad.index, 0) << SDL_GetError();
    Frames(2);
    ASSERT_TRUE(input->GamepadConnected()) << log.All();
    EXPECT_TRUE(log.Contains("game controller connected: Test Pad")) << log.All();

    // Right and up together make (1, 1), of length 1.414, which is cut to length 1: 0.7071 on each
    // axis. SDL's vertical axis points down, so its lowest value becomes a positive y.
    SDL_JoystickSetVirtualAxis(pad.Handle(), SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(pad.Handle(), SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualButton(pad.Handle(), SDL_CONTROLLER_BUTTON_A, 1);
    Frames(2);
    EXPECT_NEAR(Input::GamepadStick().x, 0.7071f, 1e-3f);
    EXPECT_NEAR(Input::GamepadStick().y, 0.7071f, 1e-3f);
    EXPECT_TRUE(Input::GetGamepadButton("South"));
    EXPECT_GT(stick->Direction().y, 0.6f);

    GamepadHaptics haptics(*input);
    haptics.Pulse(0.5f, 0.1f);
    ASSERT_EQ(pad.rumbles.size(), 1u);
    // Half of 65535 is 32767.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(pad.rumbles[0], 0x7FFF, 1);

    if (pad.joystick) SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    SDL_JoystickDetachVirtual(pad.index);
    pad.index = -1;
    Frames(2);
    EXPECT_FALSE(input->GamepadConnected());
    // The axes were never centred nor the button released, so losing the controller must itself
    // clear them.
    EXPECT_EQ(Input::GamepadStick(), Vector2::Zero());
    EXPECT_FALSE(Input::GetGamepadButton("South"));
    EXPECT_EQ(stick->Direction(), Vector2::Zero());
}
