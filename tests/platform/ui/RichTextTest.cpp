#include <gtest/gtest.h>

#include <random>

#include "platform/ui/RichText.h"

using namespace Platform;

namespace {
std::vector<RichItem> Parse(const std::string& s, bool rich = true) {
    RichStyle base;
    base.color = Color::White();
    base.size = 40;
    return RichText::Parse(s, base, rich,
                           [](const std::string& name) { return name == "IT" || name == "BL"; });
}
}  // namespace

TEST(RichText, WellFormedTagsStyleTheText) {
    auto items = Parse("a<b>b</b><color=#FF0000>c</color><size=20>d</size><sprite name=\"IT\">e");
    ASSERT_EQ(RichText::PlainText(items), "abcd[IT]e");
    EXPECT_FALSE(items[0].style.bold);
    EXPECT_TRUE(items[1].style.bold);
    EXPECT_EQ(items[2].style.color, Color(1, 0, 0));
    EXPECT_EQ(items[3].style.size, 20);
    EXPECT_EQ(items[4].kind, RichItem::Kind::Sprite);
    EXPECT_EQ(items[5].style, items[0].style) << "every tag closed again";

    // Nesting, alpha colours, percentages, quoting, case and the crew tag's exact format.
    items = Parse("<B><color=\"#00FF0080\"><size=50%>x</size>y</color></b>z");
    ASSERT_EQ(RichText::PlainText(items), "xyz");
    EXPECT_TRUE(items[0].style.bold);
    EXPECT_EQ(items[0].style.size, 20);
    EXPECT_NEAR(items[1].style.color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(items[1].style.size, 40);
    EXPECT_FALSE(items[2].style.bold);
    EXPECT_EQ(RichText::PlainText(Parse("<sprite name=\"BL\"> Ana")), "[BL] Ana");
    EXPECT_EQ(RichText::PlainText(Parse("<sprite name=IT>")), "[IT]");
    // The console's error line.
    items = Parse("<size=45><b><color=#FF0000>E:boom</color></b></size>\r\n\nold");
    EXPECT_EQ(RichText::PlainText(items), "E:boom\n\nold");
    EXPECT_EQ(items[0].style.size, 45);
    EXPECT_EQ(items[6].kind, RichItem::Kind::LineBreak);
}

// Anything that is not a tag we understand is shown as it was written, and parsing goes on.
TEST(RichText, MalformedTagsAreShownAsText) {
    struct Case {
        const char* input;
        const char* shown;
    };
    const Case cases[] = {
        {"<", "<"},
        {"a < b", "a < b"},
        {"<b", "<b"},
        {"<b>x", "x"},  // an unclosed tag just runs to the end
        {"</b>x", "</b>x"},
        {"x</color>", "x</color>"},
        {"</size>", "</size>"},
        {"<i>x</i>", "<i>x</i>"},
        {"<>", "<>"},
        {"<<b>x", "<x"},
        {"<b<b>>x", "<b>x"},
        {"<color=>x", "<color=>x"},
        {"<color=#GG0000>x", "<color=#GG0000>x"},
        {"<color=#FF00>x", "<color=#FF00>x"},
        {"<color=\"#FF0000>x", "<color=\"#FF0000>x"},
        {"<color=purple>x", "<color=purple>x"},
        {"<size=>x", "<size=>x"},
        {"<size=-3>x", "<size=-3>x"},
        {"<size=0>x", "<size=0>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=99999>x", "<size=99999>x"},
        {"<size=12.5.3>x", "<size=12.5.3>x"},
        {"<sprite>", "<sprite>"},
        {"<sprite name=>", "<sprite name=>"},
        {"<sprite name=\"\">", "<sprite name=\"\">"},
        {"<sprite name=\"XX\">", "<sprite name=\"XX\">"},  // not in the sprite set
        {"<sprite name=\"IT>", "<sprite name=\"IT>"},
        {"<sprite nme=\"IT\">", "<sprite nme=\"IT\">"},
        {"<b></b></b>", "</b>"},
        {"\xff\xfe", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // bad bytes become U+FFFD
        {"\xC3", "\xEF\xBF\xBD"},                  // a cut-off sequence
        {"\xE0\x80\x80", "\xEF\xBF\xBD"},          // an overlong form is one bad character
        {"a\tb\rc", "a bc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichText::PlainText(Parse(c.input)), c.shown) << "input: " << c.input;
}

TEST(RichText, PlainLabelsShowTagsLiterally) {
    EXPECT_EQ(RichText::PlainText(Parse("<b>x</b>", false)), "<b>x</b>");
}

// Random bytes and tag fragments never crash the parser, and every input character is accounted
// for (the parsed text is never longer than the input).
TEST(RichText, SurvivesArbitraryInput) {
    std::mt19937 rng(7);
    const std::string pieces[] = {
        "<",  ">",  "b", "/", "color=", "#FF0000", "size=",    "12",  "sprite name=",
        "\"", "IT", "=", " ", "x",      "\n",      "\xC3\xA9", "\xFF"};
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        int n = static_cast<int>(rng() % 20);
        for (int i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
        auto items = Parse(s);
        EXPECT_LE(items.size(), s.size()) << s;
    }
}
