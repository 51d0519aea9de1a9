#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class TestWorldClickCounter : public Component {
public:
    int total = 0;
    void Add(int n) { total += n; }
};

// The scene RenderUiWorldPointer (see its header): world canvases at several depths and angles
// in front of the main camera, one behind it, and a screen button in the lower-left corner.
class UiWorldPointer : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TypeRegistry::Get()
            .AddComponent<TestWorldClickCounter>("TestWorldClickCounter")
            .Operation("Add", &TestWorldClickCounter::Add);
        engine->AddSystem(&ui);
        ASSERT_TRUE(engine->LoadSceneImmediately("RenderUiWorldPointer"));
        Frames(1);
        counter = engine->FindObject("Counter")->GetComponent<TestWorldClickCounter>();
        camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override {
        engine->RemoveSystem(&ui);
        EngineFixture::TearDown();
    }
    // The pixel where a point given in a canvas element's own units appears.
    Vector2 PixelOf(const char* element, Vector2 local) const {
        return PixelOfWorld(
            engine->FindObject(element)->GetTransform()->TransformPoint({local.x, local.y, 0}));
    }
    Vector2 PixelOfWorld(Vector3 world) const {
        Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    int Click(Vector2 p) {
        int before = counter->total;
        ui.Pointer(p, true, false);
        ui.Pointer(p, false, true);
        return counter->total - before;
    }
    UiSystem ui;
    TestWorldClickCounter* counter = nullptr;
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(UiWorldPointer, ButtonsOnWorldCanvasesTakeClicksWhereTheyAreSeen) {
    struct Case {
        const char* what;
        Vector2 pixel;
        int added;
    };
    const Case cases[] = {
        {"the near button in front of the far canvas", PixelOf("Near", {0, 0}), 1},
        {"just inside the near button's corner", PixelOf("Near", {98, 48}), 1},
        {"just outside it: the far canvas behind", PixelOf("Near", {103, 0}), 100},
        {"the tilted button, near its far edge", PixelOf("Tilted", {90, 0}), 10},
        // The tilted canvas spans world x -6..-4 at z 10 only if it faced the camera.
        {"beside the tilted button, where it would be if it faced the camera", PixelOfWorld({-4.05f, 0, 10}),
         100},
        {"the screen button covers the world", {50, 50}, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(Click(c.pixel), c.added) << c.what;
    EXPECT_TRUE(ui.IsPointerOverUi(PixelOf("Far", {0, 0})));
}

TEST_F(UiWorldPointer, CanvasGroupsOnWorldCanvasesFollowTheScreenRules) {
    auto* group = engine->FindObject("Near Canvas")->GetComponent<CanvasGroup>();
    struct Case {
        const char* what;
        bool interactable, blocksRaycasts;
        int added;
    };
    const Case cases[] = {
        {"normal group", true, true, 1},
        {"not blocking: the far canvas gets the pointer", true, false, 100},
        {"not interactable: the near button swallows the press", false, true, 0},
    };
    for (const Case& c : cases) {
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocksRaycasts;
        Frames(1);
        EXPECT_EQ(Click(PixelOf("Near", {0, 0})), c.added) << c.what;
    }
}

TEST_F(UiWorldPointer, NothingBehindTheCameraOrOffTheCanvasesIsHit) {
    engine->FindObject("Far Canvas")->SetActive(false);
    Frames(1);
    // The centre of the view: on the near button; a pixel above it sees no canvas in front, only
    // the one behind the camera.
    EXPECT_EQ(Click(PixelOf("Near", {0, 0})), 1);
    Vector2 above = PixelOf("Near", {0, 300});
    EXPECT_TRUE(ui.Raycast(above).empty());
    EXPECT_EQ(Click(above), 0);

    auto hits = ui.Raycast(PixelOf("Near", {0, 0}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->GetSceneObject()->Name(), "Near");
}
