#include "platform/input/KeyNames.h"

#include <SDL.h>

namespace Platform {

// SDL's key name table is static data: these work without SDL being initialised.
std::string KeyNames::Canonical(std::string_view name) {
    if (name.empty()) return {};
    std::string n(name);
    SDL_Keycode code = SDL_GetKeyFromName(n.c_str());
    if (code == SDLK_UNKNOWN) return {};
    return FromKeycode(code);
}

std::string KeyNames::FromKeycode(int keycode) {
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(keycode));
    return name ? std::string(name) : std::string();
}

}  // namespace Platform
