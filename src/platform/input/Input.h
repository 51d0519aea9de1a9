#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, see Input
    Vector2 deltaPosition;  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The input of the current frame, filled by InputSystem at the start of every frame (before the
// physics steps) and constant until the next frame. Static, like the clocks: there is one screen.
//
// Pixel convention (the same as Screen's): origin at the bottom-left corner of the screen, x to
// the right, y up; the top-right corner is (Screen::Width(), Screen::Height()). Positions off the
// screen do not occur (platform positions are clamped to the screen's edges).
//
// Each frame sees at most one transition per finger, per key and of the mouse button: a press and
// a release that arrive within one frame are seen in two consecutive frames, so every "went down"
// is observable before its "went up". Likewise a finger that touches down in the frame another
// one lifts begins in the next frame.
//
// Without an InputSystem everything reads as idle.
class Input {
public:
    // The fingers on the screen this frame, including those that lifted (Ended) or were
    // cancelled (Canceled) this frame, which are listed in that last frame only. In the order
    // the fingers touched down; GetTouch(0) is the first touch.
    static int TouchCount();
    // Requires 0 <= index < TouchCount().
    static Touch GetTouch(int index);

    // The mouse pointer's position in pixels (the last known one while it is off the window).
    static Vector2 MousePosition();
    // The primary (left) button: went down this frame / is down / went up this frame. The frame in
    // which it goes up it no longer counts as down.
    static bool GetMouseButtonDown();
    static bool GetMouseButton();
    static bool GetMouseButtonUp();

    // Keys by name ("M", "Left", "F5", "Return", "Space", "Escape"; letters and names are matched
    // without regard to case). Unknown names are never down.
    static bool GetKeyDown(std::string_view key);
    static bool GetKey(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    // The keys that went down this frame, in the order they went down, by canonical name.
    static const std::vector<std::string>& KeysDownThisFrame();

    // A joystick direction played by an input script (length at most 1): once a script played one,
    // the on-screen joystick reports it instead of what it is touched with.
    static std::optional<Vector2> JoystickOverride();

    // The first game controller: its left stick (x right, y up, length at most 1; raw, no dead
    // zone) and its buttons by name ("South", "Start", ...; see GamepadButtons), with the same
    // one-transition-per-frame rule as keys. Idle when no controller is connected.
    static Vector2 GamepadStick();
    static bool GetGamepadButtonDown(std::string_view button);
    static bool GetGamepadButton(std::string_view button);
    static bool GetGamepadButtonUp(std::string_view button);

    // The system clipboard while a window (SDL video) is up; an in-process clipboard otherwise.
    static std::string GetClipboard();
    static void SetClipboard(const std::string& text);
};

}  // namespace Platform
