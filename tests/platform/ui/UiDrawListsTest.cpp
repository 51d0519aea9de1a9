#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/DrawListSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// A source that only counts what the renderer asks of it.
struct CountingSource : EngineSystem, DrawListSource {
    int prepared = 0;
    void PrepareFrame() override { ++prepared; }
    bool DrawsInside(const Component&) const override { return false; }
    void BuildWorld(const Camera&, DrawList&) override {}
    void BuildScreen(DrawList&) override {}
    void PointerFromWindow(Vector2, bool, bool) override {}
    void ScrollFromWindow(Vector2, float) override {}
};

}  // namespace

class UiDrawLists : public Testing::EngineFixture {
protected:
    TextLabel* FreeLabel(const std::string& text, float z) {
        SceneObject* o = Create("Label " + text);
        o->GetTransform()->SetPosition({0, 0, z});
        o->GetTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        auto* label = o->AddComponent<TextLabel>();
        label->SetText(text);
        label->faceCamera = false;
        return label;
    }
    UiSystem ui;
};

// The world list holds the free labels far to near (blended text must be drawn back to front),
// leaves out what lies behind the camera's near plane, and carries the glyph picture as it stands
// after the build, so the renderer uploads glyphs baked by this very build.
TEST_F(UiDrawLists, WorldListIsFarToNearWithoutWhatIsBehindTheCamera) {
    Camera* camera = Create("Camera")->AddComponent<Camera>();
    FreeLabel("near", 2);
    FreeLabel("behind", -3);
    FreeLabel("far", 8);
    Frames(1);
    DrawList list;
    ui.BuildWorld(*camera, list);
    ASSERT_FALSE(list.vertices.empty());
    EXPECT_NEAR(list.vertices.front().position.z, 8, 0.01f) << "the far label first";
    EXPECT_NEAR(list.vertices.back().position.z, 2, 0.01f) << "the near label last";
    for (const DrawVertex& v : list.vertices) EXPECT_GT(v.position.z, 0) << "nothing behind the camera";
    ASSERT_TRUE(list.HasGlyphs());
    EXPECT_EQ(list.glyphs.version, FontAtlas::Get().Version());
    EXPECT_EQ(list.glyphs.size, FontAtlas::Get().Size());
}

// Particles on a canvas are drawn by the canvas, in its order; the scene pass must leave them
// out or they would show twice.
TEST_F(UiDrawLists, ParticlesOnACanvasAreTheInterfacesOwn) {
    SceneObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* inside = Create("Sparks");
    inside->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* onCanvas = inside->AddComponent<ParticleSystem>();
    auto* inScene = Create("Spray")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ui.DrawsInside(*onCanvas));
    EXPECT_FALSE(ui.DrawsInside(*inScene));
}

// The renderer finds its sources among the engine's systems each frame, headless too, and asks
// nothing of a source that is not a system of the running engine.
TEST_F(UiDrawLists, RendererAsksTheEnginesSourcesEveryFrame) {
    CountingSource added, notAdded;
    Renderer renderer{RendererOptions{}};
    engine->AddSystem(&added);
    engine->AddSystem(&renderer);
    Frames(3);
    EXPECT_EQ(added.prepared, 3);
    EXPECT_EQ(notAdded.prepared, 0);
    engine->RemoveSystem(&added);
    Frames(1);
    EXPECT_EQ(added.prepared, 3) << "a removed system is no longer asked";
    engine->RemoveSystem(&renderer);
}
