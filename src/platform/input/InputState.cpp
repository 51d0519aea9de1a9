/*
 * Turns single events into the input state that the game reads during a frame. Lasting state
 * (touches, held keys, positions) stays until an event changes it, while the down and up marks
 * live for one frame and are wiped by BeginFrame. Apply lets a finger, key or button change only
 * once per frame and answers Deferred for the second change. The caller must then stop, call
 * BeginFrame for the next frame and offer the same event again, so that even a very short press is
 * seen for a frame.
 */
#include "platform/input/InputState.h"

#include <algorithm>

#include "platform/input/GamepadButtons.h"
#include "platform/input/KeyNames.h"

namespace Platform {

// The one shared instance, built at the first call.
InputState& InputState::Get() {
    static InputState state;
    return state;
}

void InputState::Reset() {
    // The assignment replaces every member, so the clipboard is moved out before it and put back
    // after.
    std::string keep = std::move(clipboard);
    *this = InputState();
    clipboard = std::move(keep);
}

void InputState::BeginFrame() {
    // A lifted touch stays listed for the frame in which it lifts, so that readers see its end. It
    // has to go before the loop below, which would otherwise turn it into a stationary touch.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::Zero();
    }
    // The held flags and lists are left alone: a key that is down stays held across frames without
    // new events.
    mouseDown = mouseUp = false;
    keysDown.clear();
    keysUp.clear();
    gamepadDown.clear();
    gamepadUp.clear();
}

// Also finds touches that have ended in this frame, so callers check the phase. The pointer is
// good only until the list grows or shrinks.
Touch* InputState::FindTouch(int finger) {
    for (Touch& t : touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

bool InputState::Contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

InputState::Result InputState::Apply(const InputEvent& e, int width, int height) {
    // Computed in double so that a fraction recorded from a pixel position maps back to exactly
    // that pixel position.
    const Vector2 p(static_cast<float>(e.x * width), static_cast<float>(e.y * height));
    // Each case tests in the same order: events that change nothing are Ignored, a second change
    // within the frame is Deferred, and only then is state written. A deferred event thus leaves
    // no trace and can be offered again.
    switch (e.type) {
        case InputEventType::TouchDown: {
            if (Touch* t = FindTouch(e.finger);
                t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled)
                return Result::Ignored;
            // A finger that touches down in the frame another lifts waits for the next frame: then
            // it is first in the list in the frame it begins, and a one-finger script (which can't
            // tell fingers apart) replays a recorded session the same way.
            for (const Touch& t : touches)
                if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return Result::Deferred;
            touches.push_back({e.finger, p, Vector2::Zero(), TouchPhase::Began});
            return Result::Applied;
        }
        case InputEventType::TouchMove: {
            Touch* t = FindTouch(e.finger);
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
                return Result::Ignored;
            // A move to the same pixel position leaves the touch Stationary.
            if (t->position == p) return Result::Ignored;
            // Several moves in a frame add up: from x 100 to 110 and then 125 the delta is 25,
            // measured from the position at the frame's start.
            t->deltaPosition += p - t->position;
            t->position = p;
            // A touch that moves in its first frame keeps the Began phase, so its start isn't
            // hidden; the delta still counts.
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            return Result::Applied;
        }
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel: {
            Touch* t = FindTouch(e.finger);
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
                return Result::Ignored;
            // A tap that is down and up within one frame is spread over two: Began now, Ended in
            // the next, after BeginFrame has made it Stationary.
            if (t->phase == TouchPhase::Began) return Result::Deferred;
            t->deltaPosition += p - t->position;
            t->position = p;
            t->phase = e.type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return Result::Applied;
        }
        case InputEventType::MouseMove:
            if (mousePosition == p) return Result::Ignored;
            mousePosition = p;
            return Result::Applied;
        case InputEventType::MouseDown:
            if (mouseHeld) return Result::Ignored;
            // Released earlier in this frame: pressing again now would show an up and a down
            // together, with their order lost.
            if (mouseUp) return Result::Deferred;
            mousePosition = p;
            mouseHeld = mouseDown = true;
            return Result::Applied;
        case InputEventType::MouseUp:
            if (!mouseHeld) return Result::Ignored;
            if (mouseDown) return Result::Deferred;
            mousePosition = p;
            mouseHeld = false;
            mouseUp = true;
            return Result::Applied;
        case InputEventType::KeyDown: {
            std::string key = KeyNames::Canonical(e.key);
            if (key.empty() || Contains(keysHeld, key)) return Result::Ignored;
            if (Contains(keysUp, key)) return Result::Deferred;
            // Copied into the held list first, since the next line moves the string away.
            keysHeld.push_back(key);
            keysDown.push_back(std::move(key));
            return Result::Applied;
        }
        case InputEventType::KeyUp: {
            std::string key = KeyNames::Canonical(e.key);
            if (key.empty() || !Contains(keysHeld, key)) return Result::Ignored;
            if (Contains(keysDown, key)) return Result::Deferred;
            // Has to run before the move below, which leaves `key` without a dependable value.
            std::erase(keysHeld, key);
            keysUp.push_back(std::move(key));
            return Result::Applied;
        }
        case InputEventType::GamepadStick: {
            // Limits the length, not each axis: (1, 1) becomes about (0.71, 0.71). The comparison
            // uses the limited value, so raw positions that end up at the same point are Ignored.
            const Vector2 v =
                Vector2::ClampMagnitude(Vector2(static_cast<float>(e.x), static_cast<float>(e.y)), 1.0f);
            if (v == gamepadStick) return Result::Ignored;
            gamepadStick = v;
            return Result::Applied;
        }
        case InputEventType::GamepadDown: {
            std::string b = GamepadButtons::Canonical(e.key);
            if (b.empty() || Contains(gamepadHeld, b)) return Result::Ignored;
            if (Contains(gamepadUp, b)) return Result::Deferred;
            gamepadHeld.push_back(b);
            gamepadDown.push_back(std::move(b));
            return Result::Applied;
        }
        case InputEventType::GamepadUp: {
            std::string b = GamepadButtons::Canonical(e.key);
            if (b.empty() || !Contains(gamepadHeld, b)) return Result::Ignored;
            if (Contains(gamepadDown, b)) return Result::Deferred;
            std::erase(gamepadHeld, b);
            gamepadUp.push_back(std::move(b));
            return Result::Applied;
        }
        // Applied even when the direction is unchanged. The override then holds, also at (0, 0),
        // until another joystick event or Reset; BeginFrame doesn't clear it.
        case InputEventType::Joystick:
            joystickOverride =
                Vector2::ClampMagnitude(Vector2(static_cast<float>(e.x), static_cast<float>(e.y)), 1.0f);
            return Result::Applied;
    }
    return Result::Ignored;
}

}  // namespace Platform
