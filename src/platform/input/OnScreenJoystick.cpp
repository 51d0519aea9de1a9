/*
 * Turns touches, the mouse, a game controller's stick or the keyboard into one direction of length
 * 0 to 1 for a control fixed on the screen. An enabled control is handled once per frame, when
 * InputSystem raises its event after Input has been filled. That handler first follows or drops
 * the press that holds the control, then looks for a new one, and last picks the source that sets
 * the direction. Listeners run in the middle of this and may hide or disable the control, so its
 * state is checked again after they return. Lengths are worked out from the current screen size on
 * every call.
 */
#include "platform/input/OnScreenJoystick.h"

#include <algorithm>

#include "platform/core/SafeArea.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace Platform {

namespace {
// Pointers that own nothing: OnEnable adds a control and OnDisable takes it out.
std::vector<OnScreenJoystick*> gEnabled;
}  // namespace

// This is the live list, so enabling or disabling a control while walking it changes it under the
// loop.
const std::vector<OnScreenJoystick*>& OnScreenJoystick::Enabled() {
    return gEnabled;
}

void OnScreenJoystick::Register(TypeRegistry& r) {
    r.AddComponent<OnScreenJoystick>("OnScreenJoystick")
        .Field("anchor", &OnScreenJoystick::anchor)
        .Field("baseRadius", &OnScreenJoystick::baseRadius)
        .Field("knobRadius", &OnScreenJoystick::knobRadius)
        .Field("deadZone", &OnScreenJoystick::deadZone)
        .Field("keyboardSteering", &OnScreenJoystick::keyboardSteering)
        .Field("gamepadSteering", &OnScreenJoystick::gamepadSteering)
        .Field("gamepadDeadZone", &OnScreenJoystick::gamepadDeadZone)
        .Field("visible", &OnScreenJoystick::visible)
        .Field("baseColor", &OnScreenJoystick::baseColor)
        .Field("rimColor", &OnScreenJoystick::rimColor)
        .Field("knobColor", &OnScreenJoystick::knobColor)
        .Field("pressedKnobColor", &OnScreenJoystick::pressedKnobColor)
        .Field("knobShadowColor", &OnScreenJoystick::knobShadowColor)
        .Field("baseSprite", &OnScreenJoystick::baseSprite)
        .Field("rimSprite", &OnScreenJoystick::rimSprite)
        .Field("knobSprite", &OnScreenJoystick::knobSprite)
        .Field("knobShadowSprite", &OnScreenJoystick::knobShadowSprite)
        .Operation("Show", &OnScreenJoystick::Show)
        .Operation("Hide", &OnScreenJoystick::Hide);
}

void OnScreenJoystick::OnEnable() {
    gEnabled.push_back(this);
    InputSystem::OnInputFrame.Join<&OnScreenJoystick::HandleInputFrame>(this);
}

void OnScreenJoystick::OnDisable() {
    std::erase(gEnabled, this);
    InputSystem::OnInputFrame.Leave<&OnScreenJoystick::HandleInputFrame>(this);
    // Listeners are not called back while the control is being destroyed.
    Release(!GetSceneObject()->IsDestroyed());
    direction_ = Vector2::Zero();
}

void OnScreenJoystick::Show() {
    visible = true;
}

void OnScreenJoystick::Hide() {
    visible = false;
    // Zeroed before the release, so a listener of OnPointerUp already reads no push.
    direction_ = Vector2::Zero();
    Release(true);
}

// The anchor is a fraction of the screen's safe area, so the stick stays clear of a phone's home bar.
Vector2 OnScreenJoystick::CentrePixels() const {
    const SafeArea::Insets p = SafeArea::Pixels();
    const float w = static_cast<float>(Screen::Width()) - p.left - p.right;
    const float h = static_cast<float>(Screen::Height()) - p.top - p.bottom;
    // On a 1000 by 2000 screen with insets of 100 at top and bottom, the default anchor (0.5, 0.2)
    // gives x = 500 and y = 100 + 0.2 * 1800 = 460.
    return {p.left + anchor.x * w, p.bottom + anchor.y * h};
}

float OnScreenJoystick::BaseRadiusPixels() const {
    return baseRadius * static_cast<float>(std::min(Screen::Width(), Screen::Height()));
}

float OnScreenJoystick::KnobRadiusPixels() const {
    return knobRadius * static_cast<float>(std::min(Screen::Width(), Screen::Height()));
}

bool OnScreenJoystick::Contains(Vector2 pixel) const {
    float r = BaseRadiusPixels();
    // Comparing squares saves a square root; a press exactly on the rim counts as inside.
    return (pixel - CentrePixels()).SqrMagnitude() <= r * r;
}

Vector2 OnScreenJoystick::PushAt(Vector2 pixel) const {
    float r = BaseRadiusPixels();
    if (r <= 0.0f) return Vector2::Zero();
    Vector2 push = Vector2::ClampMagnitude((pixel - CentrePixels()) / r, 1.0f);
    // With a radius of 150, a pointer 75 pixels to the right gives (0.5, 0) and one 300 to the
    // right gives (1, 0). Unlike the gamepad's, this dead zone only cuts: what lies beyond it is
    // not stretched.
    return push.SqrMagnitude() < deadZone * deadZone ? Vector2::Zero() : push;
}

Vector2 OnScreenJoystick::KeyboardPush() {
    auto held = [](const char* a, const char* b) { return Input::GetKey(a) || Input::GetKey(b); };
    // Opposite keys cancel out, and holding both keys for one direction counts once.
    Vector2 push(static_cast<float>(held("Right", "D")) - static_cast<float>(held("Left", "A")),
                 static_cast<float>(held("Up", "W")) - static_cast<float>(held("Down", "S")));
    return push.Normalized();
}

Vector2 OnScreenJoystick::GamepadPush() const {
    if (!gamepadSteering) return Vector2::Zero();
    const Vector2 raw = Input::GamepadStick();
    const float length = raw.Magnitude();
    if (length <= gamepadDeadZone || length <= 0.0f) return Vector2::Zero();
    // With a dead zone of 0.2, a stick at 0.6 gives 0.4 / 0.8 = 0.5. The lower bound on the
    // divisor covers a dead zone of 1 or more, and the cap covers stick corners longer than 1.
    const float stretched =
        std::min(1.0f, (length - gamepadDeadZone) / std::max(1.0f - gamepadDeadZone, 1e-3f));
    return raw * (stretched / length);
}

void OnScreenJoystick::Release(bool notify) {
    // Makes a second call do nothing, so each press raises OnPointerUp at most once. The press is
    // forgotten before the event, so a listener that calls Hide comes back out here.
    if (pointer_ == Pointer::None) return;
    pointer_ = Pointer::None;
    pointerPush_ = Vector2::Zero();
    if (notify && OnPointerUp.HasSubscribers()) OnPointerUp.Raise();
}

void OnScreenJoystick::HandleInputFrame() {
    if (!visible) {
        direction_ = Vector2::Zero();
        return;
    }
    // The press that holds the control: follow it, or let it go.
    if (pointer_ == Pointer::Touch) {
        // A finger that is no longer among the touches counts as lifted.
        bool held = false;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.fingerId != finger_) continue;
            held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            if (held) pointerPush_ = PushAt(t.position);
            break;
        }
        if (!held) Release(true);
    } else if (pointer_ == Pointer::Mouse) {
        if (Input::GetMouseButton())
            pointerPush_ = PushAt(Input::MousePosition());
        else
            Release(true);
    }
    // A listener of OnPointerUp may have hidden, disabled or destroyed the control.
    if (!visible || !IsActiveAndEnabled()) return;

    // A new press that begins on the control.
    if (pointer_ == Pointer::None) {
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            // Only a touch that begins inside takes the control; a finger sliding in from outside
            // does not.
            if (t.phase != TouchPhase::Began || !Contains(t.position)) continue;
            pointer_ = Pointer::Touch;
            finger_ = t.fingerId;
            pointerPush_ = PushAt(t.position);
            break;
        }
        if (pointer_ == Pointer::None && Input::GetMouseButtonDown() && Contains(Input::MousePosition())) {
            pointer_ = Pointer::Mouse;
            pointerPush_ = PushAt(Input::MousePosition());
        }
        if (pointer_ != Pointer::None) {
            direction_ = pointerPush_;  // readers in the listeners already see the new push
            if (OnPointerDown.HasSubscribers()) OnPointerDown.Raise();
            // Going on would overwrite the zero direction that Hide has just set.
            if (!visible || !IsActiveAndEnabled()) return;
        }
    }

    Vector2 d = pointerPush_;
    if (pointer_ == Pointer::None) {
        d = GamepadPush();
        // Keys count only while the stick rests within its dead zone.
        if (d == Vector2::Zero() && keyboardSteering) d = KeyboardPush();
    }
    // Replaces the direction even while a finger holds the control, but leaves the press itself
    // alone.
    if (auto scripted = Input::JoystickOverride()) d = *scripted;
    direction_ = d;
}

}  // namespace Platform
