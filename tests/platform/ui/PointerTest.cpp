/*
 * Feeds pointer presses, moves and releases to the UI system and checks which button of a loaded
 * scene responds. The buttons' events call an operation on a counter component, adding 1 for the
 * front button and 100 for the back one, so the total alone tells who was clicked. The tests cover
 * hits at the button's edge, canvas group settings, a release away from the press, and the order
 * of overlapping elements and canvases.
 */
#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class TestClickCounter : public Component {
public:
    int total = 0;
    void Add(int n) { total += n; }
};

// The scene RenderUiPointer: a full-screen back button (+100) under a 200 x 100 front button
// (+1) in the middle of the 1280 x 720 screen, inside the canvas group "Group".
class UiPointer : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The type and its operation must be known by name before the scene is loaded, because the
        // scene's objects and button events refer to them.
        TypeRegistry::Get()
            .AddComponent<TestClickCounter>("TestClickCounter")
            .Operation("Add", &TestClickCounter::Add);
        engine->AddSystem(&ui);
        ASSERT_TRUE(engine->LoadSceneImmediately("RenderUiPointer"));
        // The first frame lays the canvas out, so that the elements have their places before the
        // pointer is tested.
        Frames(1);
        counter = engine->FindObject("Counter")->GetComponent<TestClickCounter>();
        group = engine->FindObject("Group")->GetComponent<CanvasGroup>();
        front = engine->FindObject("Front");
    }
    void TearDown() override {
        // The engine was given the address of a fixture member, so it has to let go of it before
        // either is destroyed.
        engine->RemoveSystem(&ui);
        EngineFixture::TearDown();
    }
    // The first flag marks a press and the second a release; a call with both false is a plain
    // move.
    void Click(Vector2 p) {
        ui.Pointer(p, true, false);
        ui.Pointer(p, false, true);
    }
    UiSystem ui;
    TestClickCounter* counter = nullptr;
    CanvasGroup* group = nullptr;
    SceneObject* front = nullptr;
    const Vector2 centre{640, 360};
    const Vector2 corner{20, 20};
};

}  // namespace

TEST_F(UiPointer, ClicksReachTheTopmostButtonThroughAuthoredEvents) {
    Click(centre);
    EXPECT_EQ(counter->total, 1);
    Click(corner);
    EXPECT_EQ(counter->total, 101);
    // The front button spans x 540 to 740 and y 310 to 410, so (739, 409) hits it and (741, 360)
    // falls through to the back button.
    Click({640 + 99, 360 + 49});  // just inside the front button's corner
    EXPECT_EQ(counter->total, 102);
    Click({640 + 101, 360});  // just outside
    EXPECT_EQ(counter->total, 202);
}

TEST_F(UiPointer, CanvasGroupsDecideWhatThePointerHits) {
    struct Case {
        const char* what;
        bool interactable, blocksRaycasts;
        float alpha;
        int added;
    };
    // Blocking decides which button is hit, and interactable only whether the one hit responds.
    // That is why the last case reaches the back button just as the third does.
    const Case cases[] = {
        {"normal group", true, true, 1.0f, 1},
        {"transparent group still takes clicks", true, true, 0.0f, 1},
        {"not blocking: the pointer reaches the back button", true, false, 1.0f, 100},
        {"not interactable: the front button swallows the press and does nothing", false, true, 1.0f, 0},
        {"neither: the back button", false, false, 1.0f, 100},
    };
    for (const Case& c : cases) {
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocksRaycasts;
        group->alpha = c.alpha;
        Frames(1);
        // The counter is not reset between cases, so each one is judged by the difference.
        int before = counter->total;
        Click(centre);
        EXPECT_EQ(counter->total - before, c.added) << c.what;
    }
}

TEST_F(UiPointer, ReleaseAwayFromTheButtonIsNoClickAndPressTints) {
    auto* image = front->GetComponent<Image>();
    ui.Pointer(centre, true, false);
    EXPECT_EQ(image->Tint(), Color(0.5f, 0.5f, 0.5f, 1)) << "pressed look";
    // At y 600 the pointer is above the front button's top edge of 410 but still over the
    // full-screen back button.
    ui.Pointer({640, 600}, false, false);
    ui.Pointer({640, 600}, false, true);
    EXPECT_EQ(counter->total, 0) << "released over the back button: neither button clicks";
    EXPECT_EQ(image->Tint(), Color::White());

    front->GetComponent<Button>()->SetInteractable(false);
    Frames(1);
    EXPECT_EQ(image->Tint(), front->GetComponent<Button>()->disabledColor);
    // No frame runs before the click, so the hit test has to notice the inactive object by itself.
    front->SetActive(false);
    Click(centre);
    EXPECT_EQ(counter->total, 100) << "an inactive element catches nothing";
}

TEST_F(UiPointer, RaycastListsTopmostFirstAndHigherCanvasesWin) {
    auto hits = ui.Raycast(centre);
    ASSERT_EQ(hits.size(), 2u) << "the label does not catch the pointer";
    EXPECT_EQ(hits[0]->GetSceneObject(), front);
    EXPECT_EQ(hits[1]->GetSceneObject()->Name(), "Back");

    SceneObject* top = Create("Top Canvas");
    top->AddComponent<Canvas>()->sortOrder = 5;
    SceneObject* cover = Create("Cover");
    cover->GetTransform()->SetParent(top->GetTransform(), false);
    auto* rt = cover->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    // An image without a button is enough to catch the pointer, so the click ends here and the
    // counter stays at 0.
    cover->AddComponent<Image>();
    Frames(1);
    hits = ui.Raycast(centre);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0]->GetSceneObject(), cover);
    Click(centre);
    EXPECT_EQ(counter->total, 0) << "the higher canvas blocks the buttons below";
    EXPECT_TRUE(ui.IsPointerOverUi(centre));
}
