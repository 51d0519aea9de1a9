#pragma once
#include <string>
#include <string_view>

namespace Platform {

// Gamepad button names, by position rather than by label (pads label them differently): "South"
// (A on most pads), "East", "West", "North", "Back", "Start", "Guide", "LeftStick", "RightStick",
// "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight". Matching
// ignores case.
class GamepadButtons {
public:
    // The canonical spelling, or "" when no button has that name.
    static std::string Canonical(std::string_view name);
    // The name of an SDL game controller button; "" for others.
    static std::string FromSdlButton(int button);
    // Every name, comma-separated, for messages.
    static std::string NamesText();
};

}  // namespace Platform
