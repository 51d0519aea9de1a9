#pragma once
#include <string>
#include <vector>

#include "platform/ui/RichText.h"

namespace Platform {

// Where text sits in its rectangle, and where a layout group puts its children.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Where each character of parsed text goes inside a rectangle. Units are the label's (font
// sizes are in the same units); the origin is the rectangle's lower-left corner, y up.
struct TextLayoutResult {
    struct Placed {
        size_t item = 0;  // index into the parsed items
        float x = 0;      // pen position on the baseline
        float baseline = 0;
        float width = 0;  // advance (characters) or picture width (sprites)
    };
    std::vector<Placed> glyphs;
    int lineCount = 0;
    float textWidth = 0;   // widest line
    float textHeight = 0;  // all lines
};

class TextLayout {
public:
    // `width` <= 0 or !wrap: lines break only at "\n". Text that does not fit vertically overflows
    // (it is not cut).
    static TextLayoutResult Layout(const std::vector<RichItem>& items, float width, float height,
                                   Alignment align, bool wrap, float lineSpacing,
                                   const std::string& spriteSet);
    // The advance of one item at its style's size.
    static float Advance(const RichItem& item, const std::string& spriteSet);
};

}  // namespace Platform
