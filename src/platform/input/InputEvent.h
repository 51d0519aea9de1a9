#pragma once
#include <string>

namespace Platform {

enum class InputEventType {
    TouchDown,
    TouchMove,
    TouchUp,
    // Only platforms and tests produce it; input scripts have no such line.
    TouchCancel,
    MouseDown,
    MouseMove,
    MouseUp,
    KeyDown,
    KeyUp,
    Joystick,
    // A game controller: its left stick (x right, y up, each -1..1) and its buttons (by name).
    GamepadStick,
    GamepadDown,
    GamepadUp,
};

// One input event, from the platform, an input script or a test.
// Touch and mouse positions are fractions of the screen, 0..1 from the bottom-left corner (x right,
// y up), so an event means the same place at any screen size; they become pixels when applied.
// Joystick events carry a direction with x and y in -1..1.
struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    double x = 0.0;
    double y = 0.0;
    std::string key;  // key events: a key name such as "M", "Left", "F5" or "Return"; gamepad
                      // button events: a button name such as "South" (GamepadButtons)
    int finger = 0;   // touch events: which finger (scripts know one finger only, 0)

    static InputEvent TouchDown(double x, double y, int finger = 0) {
        return {InputEventType::TouchDown, x, y, {}, finger};
    }
    static InputEvent TouchMove(double x, double y, int finger = 0) {
        return {InputEventType::TouchMove, x, y, {}, finger};
    }
    static InputEvent TouchUp(double x, double y, int finger = 0) {
        return {InputEventType::TouchUp, x, y, {}, finger};
    }
    static InputEvent TouchCancel(double x, double y, int finger = 0) {
        return {InputEventType::TouchCancel, x, y, {}, finger};
    }
    static InputEvent MouseDown(double x, double y) { return {InputEventType::MouseDown, x, y, {}, 0}; }
    static InputEvent MouseMove(double x, double y) { return {InputEventType::MouseMove, x, y, {}, 0}; }
    static InputEvent MouseUp(double x, double y) { return {InputEventType::MouseUp, x, y, {}, 0}; }
    static InputEvent KeyDown(std::string key) { return {InputEventType::KeyDown, 0, 0, std::move(key), 0}; }
    static InputEvent KeyUp(std::string key) { return {InputEventType::KeyUp, 0, 0, std::move(key), 0}; }
    static InputEvent Joystick(double x, double y) { return {InputEventType::Joystick, x, y, {}, 0}; }
    static InputEvent GamepadStick(double x, double y) { return {InputEventType::GamepadStick, x, y, {}, 0}; }
    static InputEvent GamepadDown(std::string button) {
        return {InputEventType::GamepadDown, 0, 0, std::move(button), 0};
    }
    static InputEvent GamepadUp(std::string button) {
        return {InputEventType::GamepadUp, 0, 0, std::move(button), 0};
    }

    bool operator==(const InputEvent&) const = default;
};

}  // namespace Platform
