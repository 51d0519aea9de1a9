/*
 * Checks the UI controls by laying out small element trees under one canvas and comparing sizes,
 * positions, meshes and pointer results with hand-computed numbers. The fixture creates the canvas
 * anew for each test, and Element hangs rectangles below it. Tests that change the screen or the
 * layout settings call UpdateLayout before reading the geometry, while the scroll test runs a
 * whole frame. The numbers assume a 1280 x 720 screen with its centre at (640, 360) and y pointing
 * up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "support/UiFixture.h"

using namespace Platform;

namespace {

// A screen canvas of one canvas unit per pixel, and helpers to hang elements under it.
class UiControls : public Testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvasObject = Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(UiControls, CanvasScalerMatchesWidthHeightOrBoth) {
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    struct Case {
        int w, h;
        float match, scale;
    };
    // A match of 0 takes the width ratio, 1 the height ratio, and 0.5 their geometric mean: 1080 x
    // 960 has ratios 1 and 0.5, giving sqrt(0.5) = 0.7071 where a plain average would give 0.75.
    const Case cases[] = {{1080, 1920, 0.5f, 1.0f}, {540, 960, 0.5f, 0.5f},     {1080, 960, 0.0f, 1.0f},
                          {1080, 960, 1.0f, 0.5f},  {1080, 960, 0.5f, 0.7071f}, {2160, 1920, 0.5f, 1.4142f}};
    for (const Case& c : cases) {
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFor(c.w, c.h), c.scale, 1e-3) << c.w << "x" << c.h << " match " << c.match;
    }
    scaler->matchWidthOrHeight = 0.5f;
    // Both ratios are 0.5 here, so 540 pixels become 540 / 0.5 = 1080 canvas units. The
    // transform's position stays in pixels, hence 270.
    Screen::SetSize(540, 960);
    canvas->UpdateLayout();
    auto* rt = canvasObject->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->Size().x, 1080, 1e-2) << "the canvas is the reference size in canvas units";
    EXPECT_NEAR(canvasObject->GetTransform()->Position().x, 270, 1e-3) << "centred on the screen in pixels";
}

TEST_F(UiControls, AnchorsPivotsAndResizesKeepAnchoredPositions) {
    // Stretched across the top with a 10-unit margin, 50 tall, hanging from its top edge.
    RectTransform* bar = Element("Bar", canvasObject, {-20, 50}, {0, 1}, {1, 1});
    // With the pivot on the top edge, the anchored -10 is the gap above the bar. A centred pivot
    // would put the top edge at 720 - 10 + 25 = 735, off the screen.
    bar->SetPivot({0.5f, 1});
    bar->SetAnchoredPosition({0, -10});
    // On a stretched axis the size given is added to the span between the anchors: 1280 - 20 =
    // 1260.
    EXPECT_EQ(bar->Size(), Vector2(1260, 50));
    Vector3 c[4];
    // Corner 0 is the lower left and corner 1 the upper left.
    bar->GetWorldCorners(c);
    EXPECT_NEAR(c[1].x, 10, 1e-3);
    EXPECT_NEAR(c[1].y, 710, 1e-3) << "top edge 10 below the screen's top";
    // A child in the bar's lower-right corner.
    RectTransform* badge = Element("Badge", bar->GetSceneObject(), {40, 40}, {1, 0}, {1, 0});
    // The bar's right edge is at 1280 - 10 = 1270, and the badge sits 20 inside it.
    badge->SetAnchoredPosition({-20, 20});
    EXPECT_NEAR(badge->GetTransform()->Position().x, 1270 - 20, 1e-3);

    // The badge depends on the bar, which depends on the canvas, so one layout pass has to carry
    // the new size down both levels: the right edge moves to 790 and the bar's bottom to 540.
    Screen::SetSize(800, 600);
    canvas->UpdateLayout();
    EXPECT_EQ(bar->Size(), Vector2(780, 50));
    EXPECT_EQ(bar->AnchoredPosition(), Vector2(0, -10)) << "kept across the resize";
    EXPECT_NEAR(badge->GetTransform()->Position().x, 790 - 20, 1e-3);
    EXPECT_NEAR(badge->GetTransform()->Position().y, 600 - 10 - 50 + 20, 1e-3);

    // Game code may move the transform directly; the element follows and the move is kept.
    badge->GetTransform()->SetLocalPosition({0, 0, 0});
    canvas->UpdateLayout();
    EXPECT_EQ(badge->GetTransform()->LocalPosition(), Vector3(0, 0, 0));
}

TEST_F(UiControls, SliderFillFollowsTheClampedValue) {
    RectTransform* s = Element("Slider", canvasObject, {400, 20});
    // Anchored to the whole slider with no size of its own, the fill is as wide as its anchorMax.x
    // says: 0.25 of 400 is 100.
    RectTransform* fill = Element("Fill", s->GetSceneObject(), {0, 0}, {0, 0}, {1, 1});
    s->GetSceneObject()->AddComponent<Image>();  // what catches the pointer
    auto* slider = s->GetSceneObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    float last = -1;
    slider->onValueChanged = [&](float v) { last = v; };
    struct Case {
        float set, value;
    };
    // NaN has to end as 0, since it would otherwise spread into the fill's anchors. The last case
    // is an ordinary value that differs from the one before, so the callback has a change to
    // report.
    const Case cases[] = {{0.25f, 0.25f},
                          {2.0f, 1.0f},
                          {-3.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {0.6f, 0.6f}};
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value);
        EXPECT_FLOAT_EQ(fill->anchorMax.x, c.value);
        EXPECT_NEAR(fill->Size().x, 400 * c.value, 1e-3);
    }
    EXPECT_FLOAT_EQ(last, 0.6f);
    // Dragging an interactable slider sets the value from the pointer.
    ui.Pointer({640 + 100, 360}, true, false);
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-4);
    ui.Pointer({640 - 300, 360}, false, false);
    ui.Pointer({640 - 300, 360}, false, false);
    EXPECT_NEAR(slider->Value(), 0.0f, 1e-4) << "clamped at the left end";
    ui.Pointer({640 - 300, 360}, false, true);
}

TEST_F(UiControls, ImageFillAmountClampsAndCutsThePicture) {
    RectTransform* r = Element("Fill", canvasObject, {200, 100});
    auto* image = r->GetSceneObject()->AddComponent<Image>();
    image->type = ImageType::Filled;
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(-1);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    // Returns the bounding box of the mesh for one fill setting. The DrawList is new on each call
    // so that earlier shapes can't widen the box, and the limits start inverted so that the first
    // vertex replaces them.
    auto extent = [&](FillMethod m, int origin, float amount) {
        image->fillMethod = m;
        image->fillOrigin = origin;
        image->SetFillAmount(amount);
        DrawList mesh;
        image->BuildMesh(mesh, UiNode{});
        Vector2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
        for (auto& v : mesh.vertices) {
            mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y)};
            mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y)};
        }
        return std::pair{mn, mx};
    };
    // The picture covers x 540 to 740 and y 310 to 410. Origin 0 fills from the left or the
    // bottom, origin 1 from the right.
    auto [a0, a1] = extent(FillMethod::Horizontal, 0, 0.25f);
    EXPECT_NEAR(a0.x, 540, 1e-3);
    EXPECT_NEAR(a1.x, 590, 1e-3) << "a quarter of 200 from the left";
    auto [b0, b1] = extent(FillMethod::Horizontal, 1, 0.25f);
    EXPECT_NEAR(b0.x, 690, 1e-3) << "a quarter from the right";
    auto [c0, c1] = extent(FillMethod::Vertical, 0, 0.5f);
    EXPECT_NEAR(c1.y, 360, 1e-3);
    auto [d0, d1] = extent(FillMethod::Radial360, 0, 0.25f);
    // A quarter sweep clockwise from the bottom covers the lower-left quarter.
    EXPECT_NEAR(d0.x, 540, 1e-3);
    EXPECT_NEAR(d1.x, 640, 1e-2);
    EXPECT_NEAR(d1.y, 360, 1e-2);
    // An amount of 0 must add no vertices at all, not a shape of zero width.
    DrawList none;
    image->SetFillAmount(0);
    image->BuildMesh(none, UiNode{});
    EXPECT_TRUE(none.vertices.empty());
}

TEST_F(UiControls, HorizontalLayoutSpacesIconsLikeTheProgressBar) {
    // Five 100-wide icons over an 800-wide fill: spacing W/(n-1) - 100 puts icon centres on the
    // fill fractions 0, 1/4, ... 1.
    RectTransform* row = Element("Row", canvasObject, {800, 100});
    auto* layout = row->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = Alignment::MiddleCenter;
    std::vector<RectTransform*> icons;
    for (int i = 0; i < 5; ++i)
        icons.push_back(Element("Icon" + std::to_string(i), row->GetSceneObject(), {100, 100}));
    // The spacing comes to 100, so the icons need 5 x 100 + 4 x 100 = 900 units in a row of 800.
    // The group must stay centred and overhang by 50 on each side, which puts the first centre at
    // -400.
    layout->SetSpacing(800.0f / 4 - 100);
    canvas->UpdateLayout();
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(icons[static_cast<size_t>(i)]->GetTransform()->LocalPosition().x, -400 + 200 * i, 1e-3)
            << i;
    // Inactive children take no place; alignment left with padding.
    icons[0]->GetSceneObject()->SetActive(false);
    layout->childAlignment = Alignment::UpperLeft;
    layout->paddingLeft = 10;
    layout->spacing = 5;
    canvas->UpdateLayout();
    // Icon 1 now leads: the row's left edge at -400, 10 of padding and half its own width give
    // -340. Icon 2 follows at -235.
    EXPECT_NEAR(icons[1]->GetTransform()->LocalPosition().x, -400 + 10 + 50, 1e-3);
    EXPECT_NEAR(icons[2]->GetTransform()->LocalPosition().x, -400 + 10 + 100 + 5 + 50, 1e-3);
    EXPECT_NEAR(icons[1]->GetTransform()->LocalPosition().y, 0, 1e-3)
        << "upper: tops aligned with the row's top";
}

TEST_F(UiControls, ScrollViewWithBarClipsAndScrolls) {
    RectTransform* view = Element("View", canvasObject, {300, 200});
    // The content is pinned to the view's top edge and 1000 tall in a view of 200, which leaves
    // 800 units to scroll.
    RectTransform* content = Element("Content", view->GetSceneObject(), {0, 1000}, {0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    RectTransform* barRect = Element("Bar", view->GetSceneObject(), {20, 0}, {1, 0}, {1, 1});
    RectTransform* handle = Element("Handle", barRect->GetSceneObject(), {0, 0}, {0, 0}, {1, 1});
    auto* bar = barRect->GetSceneObject()->AddComponent<Scrollbar>();
    bar->handleRect = handle;
    barRect->GetSceneObject()->AddComponent<Image>();
    view->GetSceneObject()->AddComponent<Image>();  // the view's background catches drags
    auto* scroll = view->GetSceneObject()->AddComponent<ScrollView>();
    scroll->content = content;
    scroll->verticalScrollbar = bar;
    // A button at the very top of the content and one 600 units down (out of view).
    RectTransform* topItem = Element("Top", content->GetSceneObject(), {100, 50}, {0.5f, 1}, {0.5f, 1});
    topItem->SetAnchoredPosition({0, -25});
    topItem->GetSceneObject()->AddComponent<Image>();
    RectTransform* lowItem = Element("Low", content->GetSceneObject(), {100, 50}, {0.5f, 1}, {0.5f, 1});
    lowItem->SetAnchoredPosition({0, -625});
    lowItem->GetSceneObject()->AddComponent<Image>();
    // A frame lays out the tree and lets the scroll view place the content and drive the bar
    // before anything is read.
    Frames(1);

    Vector3 c[4];
    content->GetWorldCorners(c);
    EXPECT_NEAR(c[1].y, 360 + 100, 1e-3) << "position 1: the content's top at the view's top";
    // The handle shows the visible share of the content, 200 / 1000.
    EXPECT_NEAR(bar->size, 0.2f, 1e-4);
    EXPECT_NEAR(bar->Value(), 1.0f, 1e-4);
    auto hits = ui.Raycast({640, 360 + 100 - 25});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0]->GetSceneObject()->Name(), "Top");
    Vector3 low = lowItem->GetTransform()->Position();
    hits = ui.Raycast({low.x, low.y});
    EXPECT_TRUE(hits.empty()) << "clipped away by the view";

    // Dragging the content up by 400 units scrolls down by half of the 800 that can scroll.
    ui.Pointer({600, 380}, true, false);
    ui.Pointer({600, 390}, false, false);  // past the drag threshold
    ui.Pointer({600, 790}, false, false);
    ui.Pointer({600, 790}, false, true);
    // 1 is the top, so 400 of 800 units leaves 0.5. The tolerance also covers counting the 10
    // units of the threshold move: 1 - 410 / 800 = 0.4875.
    EXPECT_NEAR(scroll->verticalNormalizedPosition, 0.5f, 0.02f);
    EXPECT_NEAR(bar->Value(), scroll->verticalNormalizedPosition, 1e-4) << "the bar follows";

    // The link works in both directions, and the content moves without a frame in between.
    bar->SetValue(0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition, 0.0f, 1e-4) << "the content follows the bar";
    content->GetWorldCorners(c);
    EXPECT_NEAR(c[0].y, 360 - 100, 1e-3) << "position 0: the content's bottom at the view's bottom";
}
