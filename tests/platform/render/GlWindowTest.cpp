#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/Time.h"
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
#include "support/VirtualDisplay.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Platform;

namespace {

// Under an X server, the window's context is made through EGL on the X window itself; SDL's EGL
// and GLX contexts are the ways back. All three must draw the same frame to the same bytes: the
// config picked for the window's visual has to match what SDL picks (depth, samples, no alpha
// surprises), or screenshots and captures would change with the way the context came.
class GlWindowUnderX : public Testing::EngineFixture {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();  // the driver's own allocations live as long as the process
#endif
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        EngineFixture::SetUp();
        engine->AddSystem(&ui);
    }
    void TearDown() override {
        engine->RemoveSystem(&ui);
        EngineFixture::TearDown();
        unsetenv("SDL_VIDEO_X11_FORCE_EGL");
        Screen::SetSize(1280, 720);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    // A lit box over a sky, a panel and a text label on it.
    void BuildScene() {
        SceneObject* cam = Create("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->backgroundColor = Color(0.3f, 0.5f, 0.9f);
        Create("Sun")->AddComponent<Light>();
        SceneObject* box = Create("Box");
        box->GetTransform()->SetPosition({0.4f, -0.2f, 4});
        box->GetTransform()->SetRotation(Quaternion::Euler(20, 35, 10));
        auto* mesh = box->AddComponent<MeshRenderer>();
        mesh->SetMeshName("Box");
        mesh->color = Color(0.9f, 0.4f, 0.1f);
        SceneObject* canvas = Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>()->uiScaleMode = UiScaleMode::ConstantPixelSize;
        SceneObject* panel = Create("Panel");
        panel->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* rect = panel->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({90, 40});
        rect->SetAnchoredPosition({4, 4});
        panel->AddComponent<Image>()->color = Color(0.1f, 0.6f, 0.2f, 0.7f);
        SceneObject* label = Create("Label");
        label->GetTransform()->SetParent(panel->GetTransform(), false);
        label->AddComponent<RectTransform>()->SetSizeDelta({90, 40});
        label->AddComponent<TextLabel>()->SetText("<b>37</b> fish");
    }

    // The scene drawn once with 4 samples in a window of its own; every pixel.
    std::optional<std::vector<uint32_t>> Draw(GlWindow::Way& way, std::string& error) {
        RendererOptions o;
        o.headless = false;
        o.width = 160;
        o.height = 96;
        o.vsync = false;
        o.msaa = 4;
        o.hiddenWindow = true;
        o.pumpEvents = false;
        Renderer renderer(o);
        if (!renderer.Open(error)) return std::nullopt;
        way = renderer.ContextWay();
        engine->AddSystem(&renderer);

        renderer.CaptureNextFrame();
        Frames(1);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) pixels.push_back(renderer.CapturedPixel(x, y));
        engine->RemoveSystem(&renderer);
        return renderer.HasCapture() ? std::optional(pixels) : std::nullopt;
    }

    UiSystem ui;
};

}  // namespace

TEST_F(GlWindowUnderX, TheDirectEglContextDrawsTheBytesSdlsContextsDraw) {
    Testing::VirtualDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "no X server here (Xvfb is not installed)";
    setenv("DISPLAY", display.Name().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    BuildScene();

    struct Case {
        const char* forceEgl;  // SDL_VIDEO_X11_FORCE_EGL, nullptr for unset
        GlWindow::Way way;
    };
    const Case cases[] = {
        {nullptr, GlWindow::Way::Egl}, {"1", GlWindow::Way::SdlEgl}, {"0", GlWindow::Way::SdlGlx}};
    std::vector<std::vector<uint32_t>> drawn;
    for (const Case& c : cases) {
        if (c.forceEgl)
            setenv("SDL_VIDEO_X11_FORCE_EGL", c.forceEgl, 1);
        else
            unsetenv("SDL_VIDEO_X11_FORCE_EGL");
        GlWindow::Way way = GlWindow::Way::Closed;
        std::string error;
        std::optional<std::vector<uint32_t>> pixels = Draw(way, error);
        if (!pixels && drawn.empty()) GTEST_SKIP() << "no OpenGL under X here: " << error;
        ASSERT_TRUE(pixels) << GlWindow::Name(c.way) << ": " << error;
        EXPECT_EQ(way, c.way) << "made through " << GlWindow::Name(way);
        drawn.push_back(*pixels);
    }
    // The frame is not blank: sky, box and panel all show.
    ASSERT_GT(std::set<uint32_t>(drawn[0].begin(), drawn[0].end()).size(), 20u);
    for (size_t i = 1; i < drawn.size(); ++i) {
        size_t differ = 0;
        for (size_t p = 0; p < drawn[0].size(); ++p) differ += drawn[0][p] != drawn[i][p];
        EXPECT_EQ(differ, 0u) << GlWindow::Name(cases[i].way) << " drew " << differ
                              << " pixels otherwise than the EGL context on the X window";
    }
}
