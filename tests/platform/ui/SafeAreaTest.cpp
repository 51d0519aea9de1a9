#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/core/SafeArea.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeAreaPanel.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

using namespace Platform;

TEST(SafeAreaInsets, ReadFromTheCommandLineInPixelsOrFractions) {
    struct Case {
        const char* text;
        bool ok;
        SafeArea::Insets insets;
    };
    const Case cases[] = {
        {"0,0,0,0", true, {}},
        {"47,34,0,0", true, {47, 34, 0, 0}},
        {"0.05,0.04,0.01,0", true, {0.05f, 0.04f, 0.01f, 0}},
        {"", false, {}},
        {"10,10,10", false, {}},
        {"10,10,10,10,10", false, {}},
        {"10,,10,10", false, {}},
        {"-1,0,0,0", false, {}},
        {"1,2,3,x", false, {}},
        {"nan,0,0,0", false, {}},
    };
    for (const Case& c : cases) {
        SafeArea::Insets got;
        std::string error;
        EXPECT_EQ(SafeArea::Parse(c.text, got, error), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(got, c.insets) << c.text;
        else
            EXPECT_FALSE(error.empty()) << c.text;
    }
    std::string error;
    EXPECT_FALSE(ParseArguments({"--safe-area", "1,2"}, error));
    EXPECT_NE(error.find("--safe-area"), std::string::npos) << error;
    auto options = ParseArguments({"--safe-area", "47,34,0,0"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->safeArea, "47,34,0,0");
}

namespace {

// A phone's screen (390 x 844) with a notch and a home bar, a reference-size canvas as the game's,
// a safe-area panel with a box in its top-right corner, and the joystick.
class SafeAreaLayout : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(390, 844);
        engine->AddSystem(&ui);
        SceneObject* root = Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
        SceneObject* panelObject = Create("Safe Area");
        panelObject->GetTransform()->SetParent(root->GetTransform(), false);
        panelObject->AddComponent<RectTransform>();
        panelObject->AddComponent<SafeAreaPanel>();
        SceneObject* boxObject = Create("Box");
        boxObject->GetTransform()->SetParent(panelObject->GetTransform(), false);
        box = boxObject->AddComponent<RectTransform>();
        box->SetAnchors({1, 1}, {1, 1});
        box->SetPivot({1, 1});
        box->SetSizeDelta({100, 100});
        box->SetAnchoredPosition({0, 0});
        joystick = Create("Joystick")->AddComponent<OnScreenJoystick>();
        joystick->anchor = {0.5f, 0.0f};
    }
    void TearDown() override {
        SafeArea::Set({});
        engine->RemoveSystem(&ui);
        Screen::SetSize(1280, 720);
        EngineFixture::TearDown();
    }
    Vector2 BoxMax() const {
        Vector2 min, max;
        box->PixelBounds(min, max);
        return max;
    }
    UiSystem ui;
    Canvas* canvas = nullptr;
    RectTransform* box = nullptr;
    OnScreenJoystick* joystick = nullptr;
};

}  // namespace

TEST_F(SafeAreaLayout, ThePanelKeepsItsCornersInsideTheInsetsAndFollowsTheirChanges) {
    Frames(2);
    EXPECT_NEAR(BoxMax().x, 390, 0.5f);
    EXPECT_NEAR(BoxMax().y, 844, 0.5f);
    EXPECT_NEAR(joystick->CentrePixels().y, 0, 1e-3f);

    // Pixels: the box comes down below the notch, the stick up above the home bar.
    SafeArea::Set({47, 34, 0, 12});
    Frames(1);
    EXPECT_NEAR(BoxMax().x, 390 - 12, 0.5f);
    EXPECT_NEAR(BoxMax().y, 844 - 47, 0.5f);
    EXPECT_NEAR(joystick->CentrePixels().x, (390 - 12) * 0.5f, 1e-3f);
    EXPECT_NEAR(joystick->CentrePixels().y, 34, 1e-3f);

    // Nothing changed: no new layout pass of the canvas.
    const uint64_t passes = Canvas::LayoutPassCount();
    Frames(3);
    EXPECT_EQ(Canvas::LayoutPassCount(), passes);

    // Fractions follow the screen: 5 % of the height, after a turn to landscape.
    SafeArea::Set({0.05f, 0, 0, 0});
    Screen::SetSize(844, 390);
    Frames(1);
    EXPECT_NEAR(BoxMax().y, 390 * 0.95f, 0.5f);
    EXPECT_NEAR(BoxMax().x, 844, 0.5f);

    // Insets larger than the screen keep a pixel of safe area, never a rectangle turned inside out.
    SafeArea::Set({800, 800, 0, 0});
    const SafeArea::Insets p = SafeArea::Pixels();
    EXPECT_NEAR(p.top + p.bottom, 389, 1e-3f);
    EXPECT_NEAR(p.top, p.bottom, 1e-3f);
}
