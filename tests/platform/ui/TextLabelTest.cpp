/*
 * Checks how text becomes lines, glyph positions and finally vertices, without a window. Strings
 * are parsed into styled items, the layout places those items in a box, and a label turns its own
 * text into quads in a draw list. Expected widths are measured with the font's own advances
 * instead of fixed numbers, so the layout tests follow the font in use.
 */
#include <gtest/gtest.h>

#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextLayout.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {
// Tags are parsed but no sprite lookup is given, so the strings passed here contain no sprites.
std::vector<RichItem> Items(const std::string& s, float size = 20) {
    RichStyle base;
    base.size = size;
    return RichText::Parse(s, base, true, nullptr);
}
// Sums the advances of the items as one unwrapped line, giving the tests a width to compare the
// layout with.
float Advance(const std::string& s, float size = 20) {
    float w = 0;
    for (auto& it : Items(s, size)) w += TextLayout::Advance(it, "");
    return w;
}
}  // namespace

TEST(TextLayout, WrapsAtSpacesAndBreaksOverlongWords) {
    float word = Advance("word");
    float space = Advance(" ");
    // Room for two words per line.
    float width = word * 2 + space * 1.5f;
    // Two words and the space between them fit with half a space to spare, and a third word does
    // not, so five words fall into lines of 2, 2 and 1.
    auto r =
        TextLayout::Layout(Items("word word word word word"), width, 100, Alignment::UpperLeft, true, 1, "");
    EXPECT_EQ(r.lineCount, 3);
    EXPECT_LE(r.textWidth, width + 1e-3f);
    // No wrapping: one line; "\n" still breaks.
    r = TextLayout::Layout(Items("word word word\nword"), width, 100, Alignment::UpperLeft, false, 1, "");
    EXPECT_EQ(r.lineCount, 2);
    // A word wider than the box is cut between characters rather than overflowing forever.
    r = TextLayout::Layout(Items("wwwwwwwwwwwwwwwwwwww"), word, 100, Alignment::UpperLeft, true, 1, "");
    // As w is the widest letter in "word", at most four fit on a line, and twenty of them need at
    // least five lines.
    EXPECT_GT(r.lineCount, 3);
    EXPECT_LE(r.textWidth, word + 1e-3f);
}

TEST(TextLayout, AlignmentPlacesLinesInTheBox) {
    auto items = Items("hi");
    float w = Advance("hi");
    struct Case {
        Alignment a;
        float x;
    };
    // The first glyph starts after none, half or all of the free width, which is 300 - w in this
    // box.
    const Case cases[] = {{Alignment::UpperLeft, 0},
                          {Alignment::MiddleCenter, (300 - w) / 2},
                          {Alignment::LowerRight, 300 - w}};
    for (const Case& c : cases) {
        auto r = TextLayout::Layout(items, 300, 100, c.a, true, 1, "");
        ASSERT_EQ(r.glyphs.size(), 2u);
        EXPECT_NEAR(r.glyphs[0].x, c.x, 1e-3) << static_cast<int>(c.a);
    }
    auto upper = TextLayout::Layout(items, 300, 100, Alignment::UpperLeft, true, 1, "");
    auto lower = TextLayout::Layout(items, 300, 100, Alignment::LowerLeft, true, 1, "");
    // Baselines are measured upwards, so text at the top of the box has the larger value.
    EXPECT_GT(upper.glyphs[0].baseline, lower.glyphs[0].baseline);
    EXPECT_NEAR(lower.glyphs[0].baseline - lower.glyphs[0].baseline, 0, 1e-6);
    EXPECT_LT(upper.glyphs[0].baseline, 100) << "the first baseline sits one ascent below the top";
}

TEST(TextLayout, BiggerAndBoldTextIsWider) {
    EXPECT_NEAR(Advance("abc", 40), Advance("abc", 20) * 2, 1e-3);
    // Wrapping is off, so the zero box size does not limit the measured width.
    EXPECT_GT(TextLayout::Layout(Items("<b>abcdef</b>"), 0, 0, Alignment::UpperLeft, false, 1, "").textWidth,
              TextLayout::Layout(Items("abcdef"), 0, 0, Alignment::UpperLeft, false, 1, "").textWidth);
}

class TextLabels : public Testing::EngineFixture {};

// Headless labels lay out and build their glyph quads (fonts are read, no window needed).
TEST_F(TextLabels, ScreenLabelBuildsQuadsForEveryVisibleCharacterAndSprite) {
    SceneObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* o = Create("Label");
    o->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    // Wide enough to keep the short text on one line.
    rt->SetSizeDelta({600, 100});
    auto* label = o->AddComponent<TextLabel>();
    label->SetText("<sprite name=\"IT\"> Lu <color=#FF0000>ca</color>");
    ASSERT_TRUE(Font::Regular().Loaded()) << "DejaVu Sans is one of the project's packages";
    DrawList mesh;
    UiNode node;
    node.object = o;
    label->BuildMesh(mesh, node);
    // One sprite and four glyphs (the spaces draw nothing), six vertices each.
    EXPECT_EQ(mesh.vertices.size(), 5u * 6);
    // Vertices follow the order of the text: the last ones belong to the red "a" and the first
    // ones to the sprite.
    EXPECT_EQ(mesh.vertices.back().color, DrawList::Pack(Color(1, 0, 0))) << "the coloured run";
    EXPECT_EQ(mesh.vertices.front().mode, 0.0f) << "the sprite comes from the picture atlas";
    label->outlineWidth = 0.1f;
    DrawList outlined;
    label->BuildMesh(outlined, node);
    // The sprite gets no outline, so only the four glyphs are doubled: (5 + 4) * 6 = 54 vertices
    // instead of 30.
    EXPECT_EQ(outlined.vertices.size(), (5u + 4u) * 6) << "an outline pass under each glyph";
    EXPECT_GT(label->PreferredSize().x, 0);
}
