/*
 * Checks how a MultiImageButton tints several images at once, driven by simulated pointer events
 * and frames on a test engine. The fixture builds a canvas with a group of three images, the
 * button on one of them, and a fourth image outside the group as a control. The tests press and
 * release through the UiSystem, run frames so that the fade advances, and then compare the tint of
 * each image with the colour expected for the button's state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "utils/MultiImageButton.h"

using namespace Platform;
using CorvaleResources::CorvaleUtils::MultiImageButton;

namespace {

// A button whose target image sits under a parent without a graphic, next to two other images.
class MultiImageButtonTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The engine is given a pointer to a member of the fixture, so TearDown has to remove it
        // before the fixture goes away.
        engine->AddSystem(&ui);
        SceneObject* canvas = Create("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* group = Child("Group", canvas, {400, 200});
        SceneObject* target = Child("Target", group, {100, 100});
        images = {target->AddComponent<Image>(),
                  Child("Left", group, {50, 50}, {-150, 0})->AddComponent<Image>(),
                  Child("Right", group, {50, 50}, {150, 0})->AddComponent<Image>()};
        outside = Child("Outside", canvas, {50, 50}, {0, 300})->AddComponent<Image>();
        // Kept inactive while the button is added and set up, so its colours and fade length are
        // in place before it first becomes active.
        target->SetActive(false);
        button = target->AddComponent<MultiImageButton>();
        button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
        button->disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
        button->fadeDuration = 0.25f;
        target->SetActive(true);
        Frames(1);
    }
    void TearDown() override {
        engine->RemoveSystem(&ui);
        EngineFixture::TearDown();
    }
    SceneObject* Child(const std::string& name, SceneObject* parent, Vector2 size, Vector2 at = {}) {
        SceneObject* o = Create(name);
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        return o;
    }
    static void ExpectTint(Image* i, Color c) {
        Color t = i->Tint();
        EXPECT_TRUE(std::abs(t.r - c.r) < 1e-5f && std::abs(t.g - c.g) < 1e-5f &&
                    std::abs(t.b - c.b) < 1e-5f && std::abs(t.a - c.a) < 1e-5f)
            << i->Name() << ": " << t.r << " " << t.g << " " << t.b << " " << t.a;
    }
    UiSystem ui;
    std::vector<Image*> images;
    Image* outside = nullptr;
    MultiImageButton* button = nullptr;
};

}  // namespace

TEST_F(MultiImageButtonTest, PressFadesEveryGraphicOfTheGroup) {
    for (Image* i : images) EXPECT_EQ(i->Tint(), Color::White());
    ui.Pointer({640, 360}, true, false);  // the target's centre
    ASSERT_TRUE(button->IsPressed());
    Frames(6);  // 0.1 s of 0.25
    for (Image* i : images) {
        EXPECT_TRUE(i->IsFading()) << i->Name();
        // 0.1 s is 0.4 of the fade from 1 to 0.5, which gives 0.8. One frame changes the tint by
        // about 0.033, so the tolerance is less than one frame's step.
        EXPECT_NEAR(i->Tint().r, 1 - 0.5f * 0.4f, 0.02f) << i->Name();
    }
    EXPECT_EQ(outside->Tint(), Color::White()) << "outside the group";
    Frames(12);
    for (Image* i : images) ExpectTint(i, {0.5f, 0.5f, 0.5f, 1});

    // Time scale does not slow the fade: it runs in real time.
    ui.Pointer({640, 360}, false, true);
    Time::SetTimeScale(0);
    // 16 frames are about 0.27 s, just past the 0.25 s fade.
    Frames(16);
    for (Image* i : images) ExpectTint(i, Color::White());
    Time::SetTimeScale(1);

    button->SetInteractable(false);
    button->colorMultiplier = 2;
    Frames(20);
    // The multiplier doubles the disabled colour: 0.2 becomes 0.4 and the alpha of 0.5 becomes 1.
    for (Image* i : images) ExpectTint(i, {0.4f, 0.4f, 0.4f, 1});
}

TEST_F(MultiImageButtonTest, OtherTransitionsReportNotSupportedAndChangeNothing) {
    button->transition = SelectableTransition::SpriteSwap;
    Testing::LogCapture log;
    ui.Pointer({640, 360}, true, false);
    ui.Pointer({640, 360}, false, true);
    // About 0.33 s, longer than a whole fade, so a tint change started by either event would show.
    Frames(20);
    EXPECT_EQ(log.Count(LogLevel::Exception), 2) << "one per state change: " << log.All();
    EXPECT_TRUE(log.Contains("NotSupportedException")) << log.All();
    for (Image* i : images) EXPECT_EQ(i->Tint(), Color::White());
}
