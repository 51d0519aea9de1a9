/*
 * Answers input queries from the shared InputState, which holds the current frame's touches,
 * mouse, keys and gamepad. The queries only read it, so asking twice in a frame gives the same
 * answer. Key and button names are looked up in per-frame lists, and the clipboard alone may go to
 * SDL instead.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>

#include "platform/input/GamepadButtons.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyNames.h"

namespace Platform {

namespace {
InputState& S() {
    return InputState::Get();
}

bool HasKey(const std::vector<std::string>& list, std::string_view key) {
    if (list.empty() || key.empty()) return false;
    // Callers nearly always pass canonical names: try those before asking the key table.
    if (std::find(list.begin(), list.end(), key) != list.end()) return true;
    // Reached only when the exact spelling was not listed, which includes every key that is simply
    // not down. An empty canonical name means no match.
    std::string canonical = KeyNames::Canonical(key);
    return !canonical.empty() && std::find(list.begin(), list.end(), canonical) != list.end();
}
}  // namespace

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    assert(index >= 0 && index < TouchCount() && "GetTouch: index out of range");
    // Where asserts are compiled out, a bad index yields a default Touch, with finger 0 and phase
    // Began, instead of reading past the list.
    if (index < 0 || index >= TouchCount()) return {};
    return S().touches[static_cast<size_t>(index)];
}

Vector2 Input::MousePosition() {
    return S().mousePosition;
}
bool Input::GetMouseButtonDown() {
    return S().mouseDown;
}
bool Input::GetMouseButton() {
    return S().mouseHeld;
}
bool Input::GetMouseButtonUp() {
    return S().mouseUp;
}

bool Input::GetKeyDown(std::string_view key) {
    return HasKey(S().keysDown, key);
}
bool Input::GetKey(std::string_view key) {
    return HasKey(S().keysHeld, key);
}
bool Input::GetKeyUp(std::string_view key) {
    return HasKey(S().keysUp, key);
}
// This is a reference to the live list, so copy it to keep the names beyond this frame.
const std::vector<std::string>& Input::KeysDownThisFrame() {
    return S().keysDown;
}

namespace {
// The same two-step lookup as HasKey, with the gamepad table supplying the canonical name.
bool HasButton(const std::vector<std::string>& list, std::string_view button) {
    if (list.empty() || button.empty()) return false;
    if (std::find(list.begin(), list.end(), button) != list.end()) return true;
    std::string canonical = GamepadButtons::Canonical(button);
    return !canonical.empty() && std::find(list.begin(), list.end(), canonical) != list.end();
}
}  // namespace

Vector2 Input::GamepadStick() {
    return S().gamepadStick;
}
bool Input::GetGamepadButtonDown(std::string_view button) {
    return HasButton(S().gamepadDown, button);
}
bool Input::GetGamepadButton(std::string_view button) {
    return HasButton(S().gamepadHeld, button);
}
bool Input::GetGamepadButtonUp(std::string_view button) {
    return HasButton(S().gamepadUp, button);
}

// Empty, rather than a zero vector, when there is no override, so a caller can tell "none" from a
// centred stick.
std::optional<Vector2> Input::JoystickOverride() {
    return S().joystickOverride;
}

std::string Input::GetClipboard() {
    // Checked on each call, as video may start or stop while the program runs; text stored
    // in-process is not carried over to the system clipboard.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        char* text = SDL_GetClipboardText();
        // Copied before the free, since SDL allocated the buffer and SDL_free must release it.
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    return S().clipboard;
}

void Input::SetClipboard(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetClipboardText(text.c_str());
        return;
    }
    S().clipboard = text;
}

}  // namespace Platform
