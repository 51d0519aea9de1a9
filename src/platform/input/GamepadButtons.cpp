/*
 * Maps between SDL controller buttons and position-based names through one table, which all three
 * lookups scan from the top. A new button needs only a new row to be found by name, by SDL value
 * and in the message text.
 */
#include "platform/input/GamepadButtons.h"

#include <SDL.h>

#include <cctype>

namespace Platform {

namespace {
struct Entry {
    int sdl;
    const char* name;
};
// Row order is the order NamesText lists the names in.
constexpr Entry kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "South"},
    {SDL_CONTROLLER_BUTTON_B, "East"},
    {SDL_CONTROLLER_BUTTON_X, "West"},
    {SDL_CONTROLLER_BUTTON_Y, "North"},
    {SDL_CONTROLLER_BUTTON_BACK, "Back"},
    {SDL_CONTROLLER_BUTTON_START, "Start"},
    {SDL_CONTROLLER_BUTTON_GUIDE, "Guide"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LeftStick"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RightStick"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LeftShoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RightShoulder"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "DPadUp"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DPadDown"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "DPadLeft"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "DPadRight"},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for negative values, which a plain char above 0x7F
    // can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

// Returns the table's spelling, so "south" becomes "South".
std::string GamepadButtons::Canonical(std::string_view name) {
    for (const Entry& e : kButtons)
        if (SameIgnoringCase(name, e.name)) return e.name;
    return {};
}

std::string GamepadButtons::FromSdlButton(int button) {
    for (const Entry& e : kButtons)
        if (e.sdl == button) return e.name;
    return {};
}

std::string GamepadButtons::NamesText() {
    std::string text;
    // Wrapping the name in std::string is what makes + valid; two character pointers cannot be
    // added.
    for (const Entry& e : kButtons) text += (text.empty() ? "" : ", ") + std::string(e.name);
    return text;
}

}  // namespace Platform
