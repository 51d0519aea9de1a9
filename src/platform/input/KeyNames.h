#pragma once
#include <string>
#include <string_view>

namespace Platform {

// Key names as the platform writes them: "A".."Z", "0".."9", "Left", "Up", "F5", "Return",
// "Space", "Escape", "Left Shift", ... Matching ignores case ("m" and "M" are one key).
class KeyNames {
public:
    // The canonical spelling of a key name, or "" when no key has that name.
    static std::string Canonical(std::string_view name);
    // The name of an SDL key code; "" for keys without a name.
    static std::string FromKeycode(int keycode);
};

}  // namespace Platform
