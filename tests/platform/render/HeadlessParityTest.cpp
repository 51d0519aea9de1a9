#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Platform;

namespace {

// The game's demo scene, run for the same frames headless and drawn offscreen: drawing must not
// change what the game sees.
class HeadlessParity : public Testing::EngineFixture {
protected:
    std::string AssetDir() const override { return BRINHOLT_ASSET_DIR; }

    // Positions, visibility, particle counts and slider values of every object after 90 frames;
    // "" when no GL context can be had for a drawn run.
    std::string Run(bool drawn) {
        RendererOptions o;
        o.headless = !drawn;
        o.width = 320;
        o.height = 180;
        o.vsync = false;
        o.hiddenWindow = true;
        o.pumpEvents = false;
        Renderer renderer(o);
        std::string error;
        if (!renderer.Open(error)) return "";
        Screen::SetSize(320, 180);
        UiSystem ui;
        engine->AddSystem(&ui);
        engine->AddSystem(&renderer);
        EXPECT_TRUE(engine->LoadSceneImmediately("Demo"));
        Frames(90);
        std::ostringstream s;
        for (MeshRenderer* r : engine->FindObjectsOfType<MeshRenderer>()) {
            Vector3 p = r->GetTransform()->Position();
            s << r->GetSceneObject()->Name() << " " << p.x << "," << p.y << "," << p.z << " "
              << r->IsVisible() << "\n";
        }
        for (ParticleSystem* ps : engine->FindObjectsOfType<ParticleSystem>())
            s << ps->GetSceneObject()->Name() << " " << ps->ParticleCount() << "\n";
        for (Slider* sl : engine->FindObjectsOfType<Slider>())
            s << sl->GetSceneObject()->Name() << " " << sl->Value() << "\n";
        s << Time::GameTime() << "\n";
        engine->RemoveSystem(&renderer);
        engine->RemoveSystem(&ui);
        return s.str();
    }
};

}  // namespace

TEST_F(HeadlessParity, TheDemoSceneReachesTheSameStateDrawnOrNot) {
    std::string headless = Run(false);
    ASSERT_FALSE(headless.empty());
    // A fresh engine for the drawn run.
    TearDown();
    SetUp();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the GL driver's own allocations
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    std::string drawn = Run(true);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    Screen::SetSize(1280, 720);
    if (drawn.empty()) GTEST_SKIP() << "no OpenGL here";
    EXPECT_EQ(headless, drawn);
}
