#pragma once
// Internal to the input layer: the state behind Input's read functions. Only InputSystem changes it.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"

namespace Platform {

class InputState {
public:
    enum class Result {
        Applied,
        // Nothing to do: a release of something not held, a press of something held, a move of a
        // finger that is not down, an unknown key.
        Ignored,
        // The event is a second transition of the same finger, key or button within this frame; it
        // must wait for the next frame (and so must every event after it, to keep their order).
        Deferred,
    };

    static InputState& Get();

    // Everything idle; the in-process clipboard is kept.
    void Reset();
    // Starts a frame: lifted and cancelled touches leave the list, the others stand still, and the
    // previous frame's transitions are forgotten.
    void BeginFrame();
    // Applies one event; positions are mapped to a screen of width x height pixels.
    Result Apply(const InputEvent& e, int width, int height);

    std::vector<Touch> touches;
    Vector2 mousePosition;
    bool mouseDown = false, mouseHeld = false, mouseUp = false;
    std::vector<std::string> keysHeld, keysDown, keysUp;  // canonical names; a handful at most
    std::optional<Vector2> joystickOverride;
    Vector2 gamepadStick;
    std::vector<std::string> gamepadHeld, gamepadDown, gamepadUp;  // canonical button names
    std::string clipboard;

private:
    Touch* FindTouch(int finger);
    static bool Contains(const std::vector<std::string>& list, const std::string& key);
};

}  // namespace Platform
