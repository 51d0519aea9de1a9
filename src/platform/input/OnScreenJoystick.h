#pragma once
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Vector2.h"

namespace Platform {

class TypeRegistry;

// The fixed on-screen joystick: a round base at an authored place on the screen with a knob that
// follows the finger. It neither follows the finger nor moves to where the screen is touched.
//
// A touch (any finger) or a primary mouse press that begins inside the base takes the control
// until that finger lifts or the button goes up. While it is held the direction is the offset of
// the pointer from the base's centre divided by the base radius, limited to length 1 (x right,
// y up the screen); when it is released the direction is zero. While no pointer holds it, a game
// controller's left stick pushes it (`gamepadSteering`; pushes within `gamepadDeadZone` read as
// zero and the rest is stretched to reach a full push at the stick's rim), and otherwise, with
// `keyboardSteering`, the arrow keys and W, A, S, D (diagonals have length 1).
// A joystick direction from an input script (Input::JoystickOverride) replaces all of that.
// The state is updated at the start of every frame, before the physics steps (InputSystem's
// OnInputFrame), so physics-step readers see this frame's input.
//
// Hidden (Hide, or `visible` authored false): the direction is zero, a held press is released and
// nothing takes it until Show. Hiding or disabling while held raises OnPointerUp, so every
// OnPointerDown is followed by an OnPointerUp (except when the control is destroyed).
//
// Drawing belongs to the renderer (JoystickDrawing): it draws the base circle at CentrePixels()
// with BaseRadiusPixels() and the knob at CentrePixels() + KnobOffsetPixels() with
// KnobRadiusPixels(), in the authored colours, while IsVisible(); under the screen canvases.
class OnScreenJoystick : public Component {
public:
    // ---- authored; lengths are fractions of the screen's shorter side, so the control keeps its
    // look at any size and orientation
    Vector2 anchor{0.5f,
                   0.2f};  // the base's centre, in fractions of the safe area (SafeArea) from its bottom-left
    float baseRadius = 0.15f;  // a press must begin within it; a full push reaches its rim
    float knobRadius = 0.06f;
    float deadZone = 0.0f;         // pushes shorter than this (0..1 of a full push) read as zero
    bool keyboardSteering = true;  // arrow keys and WASD
    bool gamepadSteering = true;   // a game controller's left stick
    float gamepadDeadZone = 0.2f;  // of a full stick push: sticks rest a little off centre
    bool visible = true;
    // The look (alpha included): the base's disc and rim, the knob, the knob while held, and
    // the knob's soft shadow.
    Color baseColor{0.08f, 0.16f, 0.28f, 0.28f};
    Color rimColor{1, 1, 1, 0.55f};
    Color knobColor{1, 1, 1, 0.85f};
    Color pressedKnobColor{1, 1, 1, 1};
    Color knobShadowColor{0.02f, 0.08f, 0.18f, 0.35f};
    // The pictures of the sprite sheet each part is drawn with (a part without one is not drawn):
    // the base's disc, its rim, the knob and the knob's shadow. Each is scaled so that its shape
    // (Sprite::reach of the picture) spans the part's radius.
    std::string baseSprite, rimSprite, knobSprite, knobShadowSprite;

    // Per-control callbacks (one list per control, with the rules of StaticEvent): a press began on
    // the control / the press was released.
    StaticEvent<> OnPointerDown;
    StaticEvent<> OnPointerUp;

    // Length at most 1; zero while nothing pushes the control.
    Vector2 Direction() const { return direction_; }
    bool IsPressed() const { return pointer_ != Pointer::None; }
    bool IsVisible() const { return visible; }
    void Show();
    // Direction zero at once; releases a held press.
    void Hide();

    // In pixels, bottom-left origin.
    Vector2 CentrePixels() const;
    float BaseRadiusPixels() const;
    float KnobRadiusPixels() const;
    Vector2 KnobOffsetPixels() const { return direction_ * BaseRadiusPixels(); }

    // Enabled controls, in the order they were enabled.
    static const std::vector<OnScreenJoystick*>& Enabled();

    static void Register(TypeRegistry& r);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Pointer { None, Touch, Mouse };

    void HandleInputFrame();
    Vector2 PushAt(Vector2 pixel) const;
    bool Contains(Vector2 pixel) const;
    static Vector2 KeyboardPush();
    Vector2 GamepadPush() const;
    // Forgets the press; raises OnPointerUp when `notify`.
    void Release(bool notify);

    Pointer pointer_ = Pointer::None;
    int finger_ = 0;
    Vector2 pointerPush_;
    Vector2 direction_;
};

}  // namespace Platform
