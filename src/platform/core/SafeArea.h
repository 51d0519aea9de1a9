#pragma once
#include <string>

namespace Platform {

// The part of the screen that no notch, rounded corner or system bar covers: an inset from each
// edge. Each inset is given in pixels (1 or more) or as a fraction of the screen (below 1: of its
// height for top and bottom, of its width for left and right), so a fraction follows the window
// through resizes. No inset by default: a desktop window has none.
class SafeArea {
public:
    struct Insets {
        float top = 0, bottom = 0, left = 0, right = 0;
        bool operator==(const Insets&) const = default;
    };

    static void Set(const Insets& given);
    static const Insets& Given();
    // The insets in pixels for the current screen, each clamped so that the safe rectangle keeps
    // at least a pixel of width and height.
    static Insets Pixels();
    // "T,B,L,R": four numbers, none negative. On a fault, false and `error` says what is wrong.
    static bool Parse(const std::string& text, Insets& out, std::string& error);
};

}  // namespace Platform
