/*
 * Sends touch and mouse events through the input system and checks that a canvas button sees them
 * as presses and clicks. The fixture builds the button and counts its clicks; each Frame call
 * queues its events, then runs one frame that applies them.
 */
#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/InputFixture.h"

using namespace Platform;
using Platform::InputEvent;

namespace {
// The interface reads the frame's touches and mouse from the input system.
class UiInput : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        engine->AddSystem(&ui);  // after the input system
        SceneObject* canvas = Create("Canvas");
        canvas->AddComponent<Canvas>();
        // Keeps one canvas unit equal to one pixel, so the button's 200 x 100 size does not vary
        // with the screen.
        canvas->AddComponent<CanvasScaler>()->uiScaleMode = UiScaleMode::ConstantPixelSize;
        SceneObject* b = Create("Button");
        b->GetTransform()->SetParent(canvas->GetTransform(), false);
        b->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    void TearDown() override {
        // Must come before the base TearDown, which destroys the engine this call needs.
        engine->RemoveSystem(&ui);
        InputFixture::TearDown();
    }
    UiSystem ui;
    Button* button = nullptr;
    int clicks = 0;
};
}  // namespace

TEST_F(UiInput, TapsAndClicksReachButtons) {
    Frame({InputEvent::TouchDown(0.5, 0.5)});
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(ui.IsPointerOverUi(Vector2(640, 360)));
    Frame({InputEvent::TouchUp(0.5, 0.5)});
    EXPECT_EQ(clicks, 1);

    Frame({InputEvent::MouseDown(0.5, 0.52)});
    Frame({InputEvent::MouseUp(0.5, 0.52)});
    EXPECT_EQ(clicks, 2);

    // On a 1280 x 720 screen this is pixel (128, 72), far outside a button reaching 100 by 50
    // pixels from the centre.
    Frame({InputEvent::TouchDown(0.1, 0.1)});
    EXPECT_FALSE(button->IsPressed()) << "a press beside the button";
    Frame({InputEvent::TouchMove(0.5, 0.5)});
    Frame({InputEvent::TouchUp(0.5, 0.5)});
    EXPECT_EQ(clicks, 2) << "a press that began elsewhere is no click";
}
