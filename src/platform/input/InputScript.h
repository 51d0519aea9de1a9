#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace Platform {

// Input scripts: JSON Lines, one event per line, in the order they happen:
//   {"t": 1.5, "type": "touch_down", "x": 0.5, "y": 0.25}
// `t` is game time in seconds from the start of the run; the event is applied at the first frame
// whose game time reaches t. Types and their fields:
//   touch_down, touch_move, touch_up   x, y: fractions of the screen, 0..1 from the bottom-left
//   mouse_down, mouse_move, mouse_up   x, y: likewise (the primary button)
//   key_down, key_up                   key: a key name such as "M", "Left", "F5", "Return"
//   joystick                           x, y in -1..1: the on-screen joystick's direction from
//                                      then on, until the next joystick line
//   gamepad_stick                      x, y in -1..1: the game controller's left stick
//   gamepad_down, gamepad_up           button: a gamepad button such as "South", "Start"
//   frame                              dt: seconds (unscaled) that one frame lasted; not an
//                                      event. Recordings write one per frame, and a replay gives
//                                      its n-th frame the n-th frame line's length, so a session
//                                      recorded with uneven frame times replays exactly
// Blank lines are skipped. Everything else is an error that names the line: text that is not one
// JSON object, a missing or unknown field, a value out of range, a t earlier than the line
// before, and events that contradict the lines before them (a touch_move or touch_up with no
// touch down, a second touch_down, a mouse_up without mouse_down, a key_up of a key not down...).
class InputScript {
public:
    // A script file is a plain file of at most this many bytes (about 16 hours of recorded frames).
    static constexpr size_t kMaxScriptBytes = size_t{64} << 20;
    // The shortest frame a frame line may give, in seconds.
    static constexpr double kMinFrameTime = 1e-6;

    struct Entry {
        float t = 0.0f;  // game time, compared as the engine's clock (float)
        InputEvent event;
        int line = 0;            // 1-based
        float frameTime = 0.0f;  // > 0: a frame line (its length); `event` is unused
    };

    // Reads and checks a whole script. On failure returns nothing and sets `error` to one line:
    //   input script 'PATH' line N: WHAT IS WRONG
    static std::optional<std::vector<Entry>> Load(const std::string& path, std::string& error);
    // The same for text in memory; `sourceName` stands for the path in messages.
    static std::optional<std::vector<Entry>> Parse(std::string_view text, const std::string& sourceName,
                                                   std::string& error);

    // One script line (no line end) for an event applied at game time t, written so that reading
    // it gives back exactly t and the event's coordinates. "" for TouchCancel, which scripts can't
    // express.
    static std::string FormatLine(float t, const InputEvent& e);
    // The frame line of a frame at game time t that lasted dt unscaled seconds (dt reads back exactly).
    static std::string FormatFrameLine(float t, float dt);
    // The script type name; nullptr for TouchCancel.
    static const char* TypeName(InputEventType type);
};

}  // namespace Platform
