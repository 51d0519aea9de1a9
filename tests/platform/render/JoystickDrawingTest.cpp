/*
 * Checks the joystick's drawn geometry straight from a DrawList, with no renderer or pixels
 * involved. The fixture feeds input events frame by frame, Drawn builds a new list from the
 * joystick's current state, and Squares folds its vertices back into centres, sizes and colours to
 * compare. Draw order matters: the knob is looked for at the end of the list.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/render/DrawList.h"
#include "platform/render/JoystickDrawing.h"
#include "platform/render/SpriteAtlas.h"
#include "support/JoystickFixture.h"

using namespace Platform;

namespace {

// One drawn square of the joystick: its centre and half side in pixels, colour and sprite.
struct DrawnSquare {
    Vector2 centre;
    float halfSide = 0;
    uint32_t color = 0;
    Vector2 uvMin;
};

// Takes each run of six vertices as the two triangles of one upright square; the bound i + 6
// leaves out an incomplete run at the end.
std::vector<DrawnSquare> Squares(const DrawList& mesh) {
    std::vector<DrawnSquare> out;
    for (size_t i = 0; i + 6 <= mesh.vertices.size(); i += 6) {
        // The extremes start inverted, so the first vertex replaces them all.
        Vector2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f}, uv{1e9f, 1e9f};
        for (size_t k = i; k < i + 6; ++k) {
            const DrawVertex& v = mesh.vertices[k];
            mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y)};
            mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y)};
            uv = {std::min(uv.x, v.uv.x), std::min(uv.y, v.uv.y)};
        }
        out.push_back({(mn + mx) * 0.5f, (mx.x - mn.x) * 0.5f, mesh.vertices[i].color, uv});
    }
    return out;
}

// Tells sprites apart by their lowest corner in the atlas, so the name has to be one the atlas
// holds.
bool IsSprite(const DrawnSquare& s, const char* name) {
    const Sprite* sp = SpriteAtlas::Get().Find(name);
    return std::abs(s.uvMin.x - sp->u0) < 1e-6f && std::abs(s.uvMin.y - sp->v0) < 1e-6f;
}

class JoystickDrawingTest : public Testing::JoystickFixture {
protected:
    std::vector<DrawnSquare> Drawn() const {
        DrawList mesh;
        JoystickDrawing::BuildAll(mesh);
        return Squares(mesh);
    }
};

}  // namespace

TEST_F(JoystickDrawingTest, BaseAtItsAuthoredPlaceAndTheKnobOnTopFollowsTheDrag) {
    auto idle = Drawn();
    ASSERT_FALSE(idle.empty());
    // The base disc: centred on the anchor, its drawn circle as wide as the base radius.
    auto disc =
        std::find_if(idle.begin(), idle.end(), [](const DrawnSquare& s) { return IsSprite(s, "Circle"); });
    ASSERT_NE(disc, idle.end());
    EXPECT_NEAR(disc->centre.x, 500, 0.01f);
    EXPECT_NEAR(disc->centre.y, 200, 0.01f);
    // The square is larger than the circle inside it: a side of about 408.16 times 0.49 gives the
    // radius of 200.
    EXPECT_NEAR(disc->halfSide * 2 * 0.49f, 200, 0.01f);
    EXPECT_EQ(disc->color, DrawList::Pack(stick->baseColor));
    // The knob is drawn last (on top), resting on the centre.
    ASSERT_TRUE(IsSprite(idle.back(), "Circle"));
    EXPECT_NEAR(idle.back().centre.x, 500, 0.01f);
    EXPECT_NEAR(idle.back().centre.y, 200, 0.01f);
    EXPECT_NEAR(idle.back().halfSide * 2 * 0.49f, 80, 0.01f);
    EXPECT_EQ(idle.back().color, DrawList::Pack(stick->knobColor));

    struct Case {
        const char* what;
        InputEvent event;
        Vector2 knob;
        bool held;
    };
    // The cases are one gesture and must stay in this order, since the moves and the release need
    // the press before them. From the centre (500, 200), the drag to (380, 290) is 150 pixels
    // long, within the radius of 200, so the knob follows fully; the next one is 500 long and is
    // cut to 200, at (500, 400).
    const Case cases[] = {
        {"press inside the base", InputEvent::MouseDown(X(60), Y(-30)), {560, 170}, true},
        {"drag within the base", InputEvent::MouseMove(X(-120), Y(90)), {380, 290}, true},
        {"drag past the rim stops at the rim", InputEvent::MouseMove(X(0), Y(500)), {500, 400}, true},
        {"release: back to the centre", InputEvent::MouseUp(X(0), Y(500)), {500, 200}, false},
    };
    for (const Case& c : cases) {
        Frame({c.event});
        auto now = Drawn();
        // An equal count keeps back() pointing at the knob in the checks below.
        ASSERT_EQ(now.size(), idle.size()) << c.what;
        EXPECT_NEAR(now.back().centre.x, c.knob.x, 0.01f) << c.what;
        EXPECT_NEAR(now.back().centre.y, c.knob.y, 0.01f) << c.what;
        EXPECT_EQ(now.back().color, DrawList::Pack(c.held ? stick->pressedKnobColor : stick->knobColor))
            << c.what;
        EXPECT_NEAR(now.front().centre.x, 500, 0.01f) << c.what << ": the base stays where it is authored";
    }
}

TEST_F(JoystickDrawingTest, NothingIsDrawnWhileHiddenOrDisabled) {
    // Each way of hiding is undone before the next one, so an empty list has a single cause.
    stick->Hide();
    EXPECT_TRUE(Drawn().empty());
    stick->Show();
    EXPECT_FALSE(Drawn().empty());
    stick->SetEnabled(false);
    EXPECT_TRUE(Drawn().empty());
    stick->SetEnabled(true);
    stick->GetSceneObject()->SetActive(false);
    EXPECT_TRUE(Drawn().empty());
}
