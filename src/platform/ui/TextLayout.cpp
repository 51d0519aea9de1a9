/*
 * Turns parsed items into placed glyphs in three passes: advances with kerning, then line breaking
 * and measuring, then placement. Lines are kept as item ranges with their sizes, because alignment
 * needs each line's width and the total height before a glyph can be placed. The y axis points up,
 * so lines are stacked by subtracting their heights from the top.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/render/SpriteAtlas.h"
#include "platform/ui/Font.h"

namespace Platform {

float TextLayout::Advance(const RichItem& item, const std::string& spriteSet) {
    if (item.kind == RichItem::Kind::LineBreak) return 0;
    if (item.kind == RichItem::Kind::Sprite) {
        const Sprite* s = SpriteAtlas::Get().Find(spriteSet, item.sprite);
        // A sprite that is not found is laid out as a square: at size 36 it takes 36 * 0.88 =
        // 31.68.
        float aspect = s ? s->Aspect() : 1.0f;
        return item.style.size * (aspect * 0.82f + 0.06f);
    }
    return Font::Get(item.style.bold).GetGlyph(item.codepoint).advance * item.style.size;
}

TextLayoutResult TextLayout::Layout(const std::vector<RichItem>& items, float width, float height,
                                    Alignment align, bool wrap, float lineSpacing,
                                    const std::string& spriteSet) {
    struct Line {
        size_t begin = 0, end = 0;  // item range
        float width = 0;            // without trailing spaces
        float ascent = 0, height = 0;
    };
    std::vector<Line> lines;
    std::vector<float> advance(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        advance[i] = Advance(items[i], spriteSet);
        // Kerning goes into the earlier character's advance, so line measuring and placement both
        // include it. Pairs that mix bold and regular get none, since a lookup uses a single font.
        if (i > 0 && items[i].kind == RichItem::Kind::Char && items[i - 1].kind == RichItem::Kind::Char &&
            items[i].style.bold == items[i - 1].style.bold)
            advance[i - 1] +=
                Font::Get(items[i].style.bold).Kerning(items[i - 1].codepoint, items[i].codepoint) *
                items[i - 1].style.size;
    }
    bool wraps = wrap && width > 0;
    auto isSpace = [&](size_t i) {
        return items[i].kind == RichItem::Kind::Char && items[i].codepoint == ' ';
    };

    size_t start = 0;
    // The <= lets empty text through once, so it still yields one line with a height.
    while (start <= items.size()) {
        Line line;
        line.begin = start;
        float x = 0;
        size_t i = start;
        size_t lastBreak = SIZE_MAX;  // index of the space after which the line may break
        bool hardBreak = false;
        for (; i < items.size(); ++i) {
            if (items[i].kind == RichItem::Kind::LineBreak) {
                hardBreak = true;
                break;
            }
            // i > start keeps at least one item on the line, so an item wider than the box cannot
            // stall the loop. With width 100 and "ab cd" at 30 per item, c would end at 120, so
            // the line takes "ab " and measures 60. A word with no space before it on the line is
            // split at i.
            if (wraps && x + advance[i] > width + 1e-3f && i > start && !isSpace(i)) {
                if (lastBreak != SIZE_MAX) i = lastBreak + 1;
                break;
            }
            if (isSpace(i)) lastBreak = i;
            x += advance[i];
        }
        line.end = i;
        // Measure: width without trailing spaces, tallest item.
        float w = 0, run = 0;
        // Size for a line without items: that of the line break it starts on, or 36 for empty
        // text.
        float base = items.empty() ? 36.0f : items[std::min(start, items.size() - 1)].style.size;
        float maxSize = 0;
        for (size_t k = line.begin; k < line.end; ++k) {
            run += advance[k];
            if (!isSpace(k)) w = run;
            maxSize = std::max(maxSize, items[k].style.size);
            if (items[k].kind != RichItem::Kind::Sprite)
                line.ascent =
                    std::max(line.ascent, Font::Get(items[k].style.bold).Ascent() * items[k].style.size);
            else
                line.ascent = std::max(line.ascent, items[k].style.size * 0.9f);
        }
        if (maxSize == 0) {
            maxSize = base;
            line.ascent = Font::Regular().Ascent() * base;
        }
        line.width = w;
        line.height = Font::Regular().LineHeight() * maxSize * lineSpacing;
        lines.push_back(line);
        if (i >= items.size()) break;
        start = hardBreak ? i + 1 : i;
        // Skip the spaces a soft break lands on.
        if (!hardBreak)
            while (start < items.size() && isSpace(start)) ++start;
        if (hardBreak && start == items.size()) {
            // A final "\n" opens an empty last line.
            Line empty;
            empty.begin = empty.end = start;
            empty.height = Font::Regular().LineHeight() * items.back().style.size * lineSpacing;
            empty.ascent = Font::Regular().Ascent() * items.back().style.size;
            lines.push_back(empty);
            break;
        }
    }

    TextLayoutResult r;
    r.lineCount = static_cast<int>(lines.size());
    for (const Line& l : lines) {
        r.textHeight += l.height;
        r.textWidth = std::max(r.textWidth, l.width);
    }
    // The enum runs row by row, three to a row: MiddleRight is 5, so col 2 and row 1. With height
    // 100, text 40 tall starts at 70 in the middle row, and text 140 tall starts at 120,
    // overflowing 20 at each end.
    int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float top = height;
    if (row == 1)
        top = height - (height - r.textHeight) * 0.5f;
    else if (row == 2)
        top = r.textHeight;
    float y = top;
    for (const Line& l : lines) {
        float baseline = y - l.ascent;
        float x = col == 0 ? 0 : col == 1 ? (width - l.width) * 0.5f : width - l.width;
        for (size_t k = l.begin; k < l.end; ++k) {
            if (items[k].kind != RichItem::Kind::LineBreak) r.glyphs.push_back({k, x, baseline, advance[k]});
            x += advance[k];
        }
        y -= l.height;
    }
    return r;
}

}  // namespace Platform
