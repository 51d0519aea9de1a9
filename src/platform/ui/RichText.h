#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace Platform {

// The style of one character of a text label.
struct RichStyle {
    bool bold = false;
    Color color = Color::White();
    float size = 36.0f;  // font size, in the label's units
    bool operator==(const RichStyle&) const = default;
};

// One item of parsed text: a character, a line break or an inline sprite.
struct RichItem {
    enum class Kind { Char, LineBreak, Sprite };
    Kind kind = Kind::Char;
    uint32_t codepoint = 0;
    std::string sprite;
    RichStyle style;
};

// Parses UTF-8 text with the rich-text tags text labels understand:
//   <b>...</b>                 bold
//   <color=#RRGGBB>...</color> colour (also #RRGGBBAA, quoted values and a few names: white,
//                              black, red, green, blue, yellow, orange)
//   <size=N>...</size>         font size N (label units) or N% of the current size; 0 < N <= 1000
//   <sprite name="XX">         an inline picture from the label's sprite set (also name=XX)
// Tag names are case-insensitive. Anything else that looks like a tag, a tag with a bad value, a
// closing tag with nothing open, an unknown sprite or a '<' without '>' is shown as plain text;
// parsing never fails. "\n" breaks the line, "\r" is dropped, bad UTF-8 bytes become U+FFFD.
class RichText {
public:
    using SpriteExists = std::function<bool(const std::string&)>;
    static std::vector<RichItem> Parse(std::string_view text, const RichStyle& base, bool richText,
                                       const SpriteExists& spriteExists);
    // The parsed items back as plain text (sprites as "[XX]"), for tests and logs.
    static std::string PlainText(const std::vector<RichItem>& items);
};

}  // namespace Platform
