#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Time.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Platform;

namespace {

// Draws a small frame without any display (SDL's offscreen driver over EGL) and reads pixels
// back. Skips when this machine has no GL.
class OffscreenRender : public Testing::EngineFixture {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver keeps a few small allocations for the life of the process; they are not
        // ours to free, so leak checking skips what is allocated during this test.
        __lsan_disable();
#endif
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        EngineFixture::SetUp();
        RendererOptions o;
        o.headless = false;
        o.width = 320;
        o.height = 180;
        o.vsync = false;
        o.msaa = 0;
        o.hiddenWindow = true;
        o.pumpEvents = false;
        renderer = std::make_unique<Renderer>(o);
        std::string error;
        if (!renderer->Open(error)) {
            renderer.reset();
            GTEST_SKIP() << "no OpenGL here: " << error;
        }
        engine->AddSystem(&ui);
        engine->AddSystem(renderer.get());
    }
    void TearDown() override {
        if (renderer) {
            engine->RemoveSystem(renderer.get());
            engine->RemoveSystem(&ui);
        }
        EngineFixture::TearDown();
        renderer.reset();
        Screen::SetSize(1280, 720);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    static bool Near(uint32_t rgba, int r, int g, int b, int tol = 40) {
        int pr = rgba & 0xFF, pg = (rgba >> 8) & 0xFF, pb = (rgba >> 16) & 0xFF;
        return std::abs(pr - r) <= tol && std::abs(pg - g) <= tol && std::abs(pb - b) <= tol;
    }
    static std::string Hex(uint32_t rgba) {
        char s[16];
        std::snprintf(s, sizeof s, "#%02X%02X%02X", rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF);
        return s;
    }
    UiSystem ui;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_F(OffscreenRender, DrawsTheSceneThenTheInterfaceWithRichText) {
    ASSERT_EQ(Screen::Width(), 320);
    SceneObject* cam = Create("Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 1);  // pure blue sky
    camera->fogEnd = 0;                        // no fog
    SceneObject* box = Create("Box");
    box->GetTransform()->SetPosition({0, 0, 5});
    auto* r = box->AddComponent<MeshRenderer>();
    r->SetMeshName("Box");
    r->color = Color(1, 0, 0);
    r->shading = Shading::Unlit;

    SceneObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = UiScaleMode::ConstantPixelSize;
    auto element = [&](const char* name, Vector2 anchor, Vector2 size) {
        SceneObject* o = Create(name);
        o->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition({0, 0});
        return o;
    };
    element("Green", {0, 0}, {40, 40})->AddComponent<Image>()->color = Color(0, 1, 0);
    // A rich label in the top-left quarter: a big bold green-coloured block and a flag sprite.
    auto* label = element("Label", {0, 0.5f}, {160, 90})->AddComponent<TextLabel>();
    label->alignment = Alignment::MiddleLeft;
    label->SetText("<size=70><b><color=#FFFF00>\xE2\x96\xA0</color></b></size><sprite name=\"JP\">");

    renderer->CaptureNextFrame();
    Frames(1);
    ASSERT_TRUE(renderer->HasCapture());
    EXPECT_GT(renderer->DrawCallsLastFrame(), 1);
    EXPECT_TRUE(r->IsVisible());
    uint32_t sky = renderer->CapturedPixel(300, 20);
    uint32_t middle = renderer->CapturedPixel(160, 90);
    uint32_t green = renderer->CapturedPixel(10, 10);
    EXPECT_TRUE(Near(sky, 0, 0, 255)) << Hex(sky);
    EXPECT_TRUE(Near(middle, 255, 0, 0)) << "the unlit red box: " << Hex(middle);
    EXPECT_TRUE(Near(green, 0, 255, 0)) << "the image over the scene: " << Hex(green);
    // The yellow square glyph and the flag's red disc.
    int yellow = 0, red = 0;
    for (int y = 90; y < 180; ++y)
        for (int x = 0; x < 160; ++x) {
            uint32_t p = renderer->CapturedPixel(x, y);
            yellow += Near(p, 255, 255, 0, 30);
            red += Near(p, 188, 0, 45, 40);
        }
    EXPECT_GT(yellow, 300) << "the <color> and <size> glyph";
    EXPECT_GT(red, 30) << "the <sprite> flag";
}
