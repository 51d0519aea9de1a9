#pragma once

namespace Platform {

class OnScreenJoystick;
struct DrawList;

// The on-screen joysticks' look, built in pixels for the screen interface pass from each control's
// authored pictures and colours: the base's disc and rim at the control's authored place and the
// knob (over its shadow) at the current push, for every enabled joystick while it is visible.
// Built headless too, so what is drawn can be checked without a window.
class JoystickDrawing {
public:
    // Every enabled, visible joystick, in the order they were enabled.
    static void BuildAll(DrawList& out);
    static void Build(const OnScreenJoystick& joystick, DrawList& out);
};

}  // namespace Platform
