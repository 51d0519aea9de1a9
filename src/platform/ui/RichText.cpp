/*
 * Splits marked-up text into a flat list of characters, line breaks and sprites, each carrying its
 * complete style, so later code needs no knowledge of tags. Parse() goes through the text once,
 * keeping a bold counter and stacks of colours and sizes that opening tags push and closing tags
 * pop. The helpers above it read tag values and return nothing for a malformed one, which leaves
 * the tag visible as ordinary text. PlainText() turns a list back into a string without styles.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "platform/core/Utf8.h"

namespace Platform {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative char values, which UTF-8 bytes can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Removes one pair of matching quotes.
std::optional<std::string_view> Unquote(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && (s.front() == '"' || s.front() == '\'')) {
        // A lone quote character would match itself as both first and last, so the length is
        // checked too.
        if (s.size() < 2 || s.back() != s.front()) return std::nullopt;
        s = s.substr(1, s.size() - 2);
    }
    // Quotes left over inside or at one end make the value malformed: red" is refused.
    if (s.find_first_of("\"'") != std::string_view::npos) return std::nullopt;
    return s;
}

std::optional<Color> ParseColor(std::string_view v) {
    auto u = Unquote(v);
    if (!u || u->empty()) return std::nullopt;
    // Hex notation is tried before the names, which match in any letter case.
    if (auto c = Color::FromHex(*u)) return c;
    std::string n = Lower(*u);
    if (n == "white") return Color(1, 1, 1);
    if (n == "black") return Color(0, 0, 0);
    if (n == "red") return Color(1, 0, 0);
    if (n == "green") return Color(0, 1, 0);
    if (n == "blue") return Color(0, 0, 1);
    if (n == "yellow") return Color(1, 0.92f, 0.016f);
    if (n == "orange") return Color(1, 0.5f, 0);
    return std::nullopt;
}

std::optional<float> ParseSize(std::string_view v, float current) {
    auto u = Unquote(v);
    if (!u || u->empty()) return std::nullopt;
    std::string_view s = *u;
    bool percent = false;
    // A percentage is relative to the size in force: 150% at size 20 gives 30.
    if (s.back() == '%') {
        percent = true;
        s.remove_suffix(1);
    } else if (s.size() > 2 && Lower(s.substr(s.size() - 2)) == "px") {
        s.remove_suffix(2);
    }
    float n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    // The number must use up the whole value, so 12pt is refused, as is a bare % or px. Writing
    // !(n > 0) also turns away NaN. The limit of 1000 applies to the number as written, before a
    // percentage is applied.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !(n > 0) || n > 1000) return std::nullopt;
    return percent ? current * n / 100.0f : n;
}

// The sprite name of a sprite tag's body (after "sprite"): ` name="XX"`, ` name=XX` or `="XX"`.
std::optional<std::string> ParseSpriteName(std::string_view rest) {
    rest = Trim(rest);
    // Lower case serves only to find the attribute; the value is cut from the original, so the
    // sprite name keeps its case.
    std::string lower = Lower(rest);
    std::string_view value;
    if (lower.rfind("name", 0) == 0) {
        std::string_view after = Trim(rest.substr(4));
        if (after.empty() || after.front() != '=') return std::nullopt;
        value = after.substr(1);
    } else if (!rest.empty() && rest.front() == '=') {
        value = rest.substr(1);
    } else {
        return std::nullopt;
    }
    auto u = Unquote(value);
    // A space means something follows the name, such as a second attribute, and the whole tag is
    // refused.
    if (!u || u->empty() || u->find(' ') != std::string_view::npos) return std::nullopt;
    return std::string(*u);
}

}  // namespace

std::vector<RichItem> RichText::Parse(std::string_view text, const RichStyle& base, bool richText,
                                      const SpriteExists& spriteExists) {
    std::vector<RichItem> out;
    // An item uses up at least one byte of text, so this is enough room for all of them.
    out.reserve(text.size());
    // Bold, colour and size are tracked separately, so their closing tags may come in any order.
    int boldDepth = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    auto style = [&] {
        RichStyle s = base;
        // Closing tags cannot switch off bold that the base style asks for.
        s.bold = base.bold || boldDepth > 0;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        return s;
    };
    auto emitChar = [&](uint32_t cp) {
        RichItem item;
        item.codepoint = cp;
        item.style = style();
        // The codepoint stays '\n' on a line break, which PlainText() relies on.
        if (cp == '\n') item.kind = RichItem::Kind::LineBreak;
        out.push_back(std::move(item));
    };
    // Tags longer than this are text: no tag we know needs more, and it bounds the scan.
    const size_t kMaxTag = 128;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // Dropped so that a CR LF pair makes one line break.
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c == '\t') {
            emitChar(' ');
            ++i;
            continue;
        }
        if (c == '<' && richText) {
            size_t close = text.find('>', i + 1);
            // Another '<' before the '>' means this one opens no tag: in "a < b <b>" the first is
            // text and the second starts the bold tag.
            size_t nextOpen = text.find('<', i + 1);
            if (close != std::string_view::npos && close - i <= kMaxTag &&
                (nextOpen == std::string_view::npos || nextOpen > close)) {
                std::string_view body = text.substr(i + 1, close - i - 1);
                std::string lower = Lower(body);
                bool handled = false;
                if (lower == "b") {
                    ++boldDepth;
                    handled = true;
                } else if (lower == "/b") {
                    // A closing tag with nothing open is not handled and shows as text; the colour
                    // and size tags follow the same rule.
                    if (boldDepth > 0) {
                        --boldDepth;
                        handled = true;
                    }
                } else if (lower.rfind("color=", 0) == 0 || lower.rfind("color =", 0) == 0) {
                    if (auto col = ParseColor(body.substr(body.find('=') + 1))) {
                        colors.push_back(*col);
                        handled = true;
                    }
                } else if (lower == "/color") {
                    if (!colors.empty()) {
                        colors.pop_back();
                        handled = true;
                    }
                } else if (lower.rfind("size=", 0) == 0 || lower.rfind("size =", 0) == 0) {
                    // Passing the current size makes nested percentages multiply: base 20 with 50%
                    // inside 50% gives 10, then 5.
                    if (auto sz = ParseSize(body.substr(body.find('=') + 1), style().size)) {
                        sizes.push_back(*sz);
                        handled = true;
                    }
                } else if (lower == "/size") {
                    if (!sizes.empty()) {
                        sizes.pop_back();
                        handled = true;
                    }
                } else if (lower.rfind("sprite", 0) == 0) {
                    auto name = ParseSpriteName(body.substr(6));
                    // With no spriteExists function every well-formed name is accepted; otherwise
                    // an unknown sprite leaves its tag as text.
                    if (name && (!spriteExists || spriteExists(*name))) {
                        RichItem item;
                        item.kind = RichItem::Kind::Sprite;
                        item.sprite = *name;
                        item.style = style();
                        out.push_back(std::move(item));
                        handled = true;
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
            // Not a tag we understand: the '<' is text, and scanning goes on after it.
            emitChar('<');
            // Only the '<' is consumed, so the rest of the refused tag is read as normal
            // characters.
            ++i;
            continue;
        }
        // Decode() moves i past the character itself, so there is no increment here.
        emitChar(Utf8::Decode(text, i));
    }
    return out;
}

std::string RichText::PlainText(const std::vector<RichItem>& items) {
    std::string s;
    for (const RichItem& it : items) {
        // A sprite has no character of its own and appears as its name in brackets: a, sprite XX,
        // b gives a[XX]b.
        if (it.kind == RichItem::Kind::Sprite)
            s += "[" + it.sprite + "]";
        else
            Utf8::Append(s, it.codepoint);
    }
    return s;
}

}  // namespace Platform
