/*
 * Renders small scenes through real OpenGL into a hidden 320x180 window and judges them by the
 * colours of captured pixels. The fixture registers the interface and the renderer as engine
 * systems; a test then builds its scene, asks for a capture, runs one frame and reads pixels, with
 * y counted from the bottom. The capture has to be requested before the frame runs. Scenes use
 * strong, plain colours so that a missing or misplaced element differs clearly from what is behind
 * it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/Time.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/WaterSurface.h"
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
        // Set before Open, because SDL picks its video driver when video starts. With Mesa's cache
        // off, shaders are compiled in this run instead of being loaded from disk.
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
            // A null renderer tells TearDown that neither system was added. GoogleTest still runs
            // TearDown after a skip in SetUp, though not the test body.
            renderer.reset();
            GTEST_SKIP() << "no OpenGL here: " << error;
        }
        engine->AddSystem(&ui);
        engine->AddSystem(renderer.get());
    }
    void TearDown() override {
        // The systems leave the engine while it still exists, and the renderer is destroyed after
        // the fixture's own teardown, so it outlives the scene that it drew.
        if (renderer) {
            engine->RemoveSystem(renderer.get());
            engine->RemoveSystem(&ui);
        }
        EngineFixture::TearDown();
        renderer.reset();
        // The screen size is shared by the whole process and would otherwise stay at 320x180 for
        // the tests that follow.
        Screen::SetSize(1280, 720);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    // Red is in the lowest byte, then green, then blue; alpha is ignored. 0xFFFF0000 is therefore
    // blue. The tolerance applies per channel: with 40, an expected 255 accepts 215 and up.
    static bool Near(uint32_t rgba, int r, int g, int b, int tol = 40) {
        int pr = rgba & 0xFF, pg = (rgba >> 8) & 0xFF, pb = (rgba >> 16) & 0xFF;
        return std::abs(pr - r) <= tol && std::abs(pg - g) <= tol && std::abs(pb - b) <= tol;
    }
    // Puts the channels in the usual web order for failure messages: 0xFF0000FF becomes "#FF0000".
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
    // The pixel coordinates below hold for this size alone.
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
    // Unlit keeps the colour as given; the scene has no light, and the check wants nearly pure
    // red.
    r->shading = Shading::Unlit;

    SceneObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = UiScaleMode::ConstantPixelSize;
    // Equal anchors pin the element to one point, and the zero pivot puts its lower left corner
    // there, so the size is in plain pixels. The label, anchored at half height with size 160x90,
    // covers x 0 to 160 and y 90 to 180.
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
    // The first point is clear of the box and the interface, the second is the middle of the view,
    // and the third lies inside the 40-pixel image in the corner.
    uint32_t sky = renderer->CapturedPixel(300, 20);
    uint32_t middle = renderer->CapturedPixel(160, 90);
    uint32_t green = renderer->CapturedPixel(10, 10);
    EXPECT_TRUE(Near(sky, 0, 0, 255)) << Hex(sky);
    EXPECT_TRUE(Near(middle, 255, 0, 0)) << "the unlit red box: " << Hex(middle);
    EXPECT_TRUE(Near(green, 0, 255, 0)) << "the image over the scene: " << Hex(green);
    // The yellow square glyph and the flag's red disc.
    int yellow = 0, red = 0;
    // Counts matches over the label's whole rectangle, so the check does not depend on exactly
    // where the text layout puts the glyph and the flag.
    for (int y = 90; y < 180; ++y)
        for (int x = 0; x < 160; ++x) {
            uint32_t p = renderer->CapturedPixel(x, y);
            yellow += Near(p, 255, 255, 0, 30);
            // The box's red cannot be counted as the flag's: 255 is 67 away from 188, more than
            // the tolerance of 40.
            red += Near(p, 188, 0, 45, 40);
        }
    EXPECT_GT(yellow, 300) << "the <color> and <size> glyph";
    EXPECT_GT(red, 30) << "the <sprite> flag";
}

TEST_F(OffscreenRender, EveryMeshShaderVariantDraws) {
    Testing::LogCapture log;
    SceneObject* cam = Create("Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 1);
    camera->fogEnd = 0;
    Create("Sun")->AddComponent<Light>();
    // A row of red meshes across the view: faceted (Box) and smooth (Sphere), each shading, with
    // and without a texture; every one must come out red, not the blue of the sky.
    struct Case {
        const char* mesh;
        Shading shading;
        const char* texture;
    };
    const Case cases[] = {
        {"Box", Shading::Toon, ""},         {"Box", Shading::Soft, ""},    {"Box", Shading::Unlit, ""},
        {"Box", Shading::Toon, "Sand"},     {"Sphere", Shading::Toon, ""}, {"Sphere", Shading::Soft, "Sand"},
        {"Sphere", Shading::Unlit, "Sand"},
    };
    const int n = static_cast<int>(std::size(cases));
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = Create(cases[i].mesh);
        // Centres the row on the view: with seven cases, x runs from -3.75 to 3.75 in steps of
        // 1.25.
        o->GetTransform()->SetPosition({(static_cast<float>(i) - (n - 1) * 0.5f) * 1.25f, 0, 8});
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMeshName(cases[i].mesh);
        r->color = Color(1, 0, 0);
        r->shading = cases[i].shading;
        r->texture = cases[i].texture;
        renderers.push_back(r);
    }
    renderer->CaptureNextFrame();
    Frames(1);
    ASSERT_TRUE(renderer->HasCapture());
    // Checked ahead of the pixels, so that an error logged while drawing is reported with its text
    // and not just as a wrong colour.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
    for (int i = 0; i < n; ++i) {
        // Projects the mesh's own position to find its pixel, so the row can be moved or respaced
        // without new coordinates here.
        Vector3 p = camera->WorldToScreenPoint(renderers[i]->GetTransform()->Position());
        uint32_t c = renderer->CapturedPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        // Light and texture change the shade, so red only has to dominate. (150, 40, 40) passes,
        // while the blue sky fails on its red channel.
        EXPECT_TRUE(r > 60 && r > g + 30 && r > b + 30)
            << cases[i].mesh << " shading " << static_cast<int>(cases[i].shading) << " texture '"
            << cases[i].texture << "': " << Hex(c);
    }
}

// The water's program is linked when the water is first drawn, not as the window opens.
TEST_F(OffscreenRender, TheSeaDrawsInTheFirstFrameThatShowsIt) {
    Testing::LogCapture log;
    SceneObject* cam = Create("Camera");
    cam->SetTag("MainCamera");
    // Raised above the water and looking level, the camera has the horizon across the middle of
    // the frame: row 170 is sky and row 10 is sea.
    cam->GetTransform()->SetPosition({0, 3, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(1, 0, 0);  // red sky
    camera->fogEnd = 0;
    Create("Sun")->AddComponent<Light>();
    Create("Sea")->AddComponent<WaterSurface>();
    renderer->CaptureNextFrame();
    Frames(1);
    ASSERT_TRUE(renderer->HasCapture());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
    const uint32_t sky = renderer->CapturedPixel(160, 170), sea = renderer->CapturedPixel(160, 10);
    EXPECT_TRUE(Near(sky, 255, 0, 0)) << Hex(sky);
    const int r = sea & 0xFF, b = (sea >> 16) & 0xFF;
    // Asks for clearly more blue than red, not for an exact water colour; the red sky showing
    // through would fail.
    EXPECT_TRUE(b > r + 60) << "the sea below the horizon: " << Hex(sea);
}

TEST_F(OffscreenRender, TheJoystickIsDrawnWithItsKnobOverTheSceneAndUnderTheCanvases) {
    SceneObject* cam = Create("Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 0);
    camera->fogEnd = 0;
    // Base centred at (160, 45), radius 45 px; knob radius 18 px, white.
    auto* stick = Create("Joystick")->AddComponent<OnScreenJoystick>();
    // Anchor fractions are of the screen's width and height, 0.5 * 320 and 0.25 * 180. The radii
    // are fractions of the height: 0.25 * 180 = 45 and 0.1 * 180 = 18.
    stick->anchor = {0.5f, 0.25f};
    stick->baseRadius = 0.25f;
    stick->knobRadius = 0.1f;
    stick->baseSprite = stick->knobSprite = "Circle";
    stick->rimSprite = "Ring";
    stick->knobShadowSprite = "SoftCircle";
    stick->knobColor = Color(1, 1, 1, 1);
    stick->rimColor = Color(1, 1, 1, 1);
    // A screen panel over the knob's right half.
    SceneObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->uiScaleMode = UiScaleMode::ConstantPixelSize;
    SceneObject* panel = Create("Panel");
    panel->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({40, 20});
    // The panel covers x 165 to 205 and y 35 to 55. Pixel (170, 45) is in both the knob and the
    // panel, so it shows which is on top; (152, 45), 8 pixels left of the centre, is in the knob
    // alone.
    rt->SetAnchoredPosition({165, 35});
    panel->AddComponent<Image>()->color = Color(0, 1, 0);

    renderer->CaptureNextFrame();
    Frames(1);
    ASSERT_TRUE(renderer->HasCapture());
    EXPECT_TRUE(Near(renderer->CapturedPixel(152, 45), 255, 255, 255))
        << "the knob: " << Hex(renderer->CapturedPixel(152, 45));
    EXPECT_TRUE(Near(renderer->CapturedPixel(170, 45), 0, 255, 0))
        << "the panel over it: " << Hex(renderer->CapturedPixel(170, 45));
    // 43 pixels above the centre is just inside the base radius of 45. The wider tolerance accepts
    // channels from 175 up.
    EXPECT_TRUE(Near(renderer->CapturedPixel(160, 45 + 43), 255, 255, 255, 80))
        << "the rim: " << Hex(renderer->CapturedPixel(160, 88));
    EXPECT_TRUE(Near(renderer->CapturedPixel(20, 150), 0, 0, 0)) << "nothing elsewhere";

    stick->Hide();
    // A new capture is needed, or the pixel below would still come from the frame with the
    // joystick showing.
    renderer->CaptureNextFrame();
    Frames(1);
    EXPECT_TRUE(Near(renderer->CapturedPixel(152, 45), 0, 0, 0, 20))
        << "hidden: " << Hex(renderer->CapturedPixel(152, 45));
}

TEST_F(OffscreenRender, AWorldLabelShowsAGlyphInTheFirstFrameThatNeedsIt) {
    SceneObject* cam = Create("Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 1);
    SceneObject* o = Create("Count");
    o->GetTransform()->SetPosition({0, 0, 10});
    o->GetTransform()->SetLocalScale({0.05f, 0.05f, 0.05f});
    // With no canvas above it, the label is drawn in the world, and the object's position and
    // scale place and size it.
    auto* label = o->AddComponent<TextLabel>();
    label->color = Color(1, 1, 0);
    // A glyph nothing else draws: it is baked while this frame's world labels are built.
    label->SetText("\xE2\x96\x88");
    label->fontSize = 90;
    // Just one frame is run: a glyph that became ready a frame late would leave the capture
    // without yellow.
    renderer->CaptureNextFrame();
    Frames(1);
    ASSERT_TRUE(renderer->HasCapture());
    int yellow = 0;
    // Samples every second pixel both ways, 14400 in all, so 100 hits stand for roughly 400 yellow
    // pixels.
    for (int y = 0; y < 180; y += 2)
        for (int x = 0; x < 320; x += 2) yellow += Near(renderer->CapturedPixel(x, y), 255, 255, 0);
    EXPECT_GT(yellow, 100);
}
