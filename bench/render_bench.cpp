// Frame cost of a busy level: 300 fish, 20 containers, 10 buildings, an island, the sea, world
// labels and resistance bars, particles and a screen interface.
//   headless:  the CPU cost of a frame with culling and layout but no drawing
//   windowed:  1280 x 720 through SDL/OpenGL (run under Xvfb or SDL_VIDEODRIVER=offscreen); each
//              frame ends with glFinish, so the time per frame is the real frame time and
//              frames_per_second = 1 / that time.
//              BENCH_PASSES=1 adds the milliseconds of each drawing pass (a glFinish after each
//              pass, so the frame is slower than without).
// Counters: draw_calls and visible renderers per frame; ms_all_threads, the CPU time of every
// thread of the process per frame (the software rasteriser's threads included), which depends
// much less on how busy the machine is than the frame time does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

using namespace Platform;

namespace {

// Swims in a circle, so transforms, bounds and culling change every frame.
class Swimmer : public Component {
public:
    Vector3 centre;
    // The angle is phase + time * speed, so phase is in radians and speed in radians per unit of
    // game time. These defaults are placeholders, since BuildLevel overwrites them for every fish.
    float radius = 3, speed = 1, phase = 0;

protected:
    void OnUpdate() override {
        // The angle comes from absolute game time instead of being added up per frame, so the pose
        // depends on the time alone and no rounding error builds up.
        float a = phase + Time::GameTime() * speed;
        // cos and sin take the angle in radians, while Euler takes degrees, hence the conversion.
        // The yaw changes by as much as the angle does, so a full lap is also a full turn.
        GetTransform()->SetPositionAndRotation(
            centre + Vector3(std::cos(a) * radius, -0.05f, std::sin(a) * radius),
            Quaternion::Euler(0, -a * MathUtil::Rad2Deg, 0));
    }
};

// Makes an object with one coloured mesh and returns the object, not the renderer, so that the
// caller can go on to parent it, scale it or add components.
SceneObject* Model(Engine& e, const char* name, const char* mesh, Vector3 at, float yaw,
                   Color c = Color::White()) {
    SceneObject* o = e.CreateObject(name);
    o->GetTransform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMeshName(mesh);
    r->color = c;
    return o;
}

// Equal anchors pin the element to one point of its parent and size is then its own size. Anchors
// {0, 0} to {1, 1} with a zero size make it cover the parent, as the bar's fill and the pill's
// label do.
RectTransform* Element(Engine& e, SceneObject* parent, Vector2 aMin, Vector2 aMax, Vector2 size,
                       Vector2 pos) {
    SceneObject* o = e.CreateObject("Element");
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(aMin, aMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Every position, colour and speed follows from a loop index, with no random numbers, so each
// benchmark measures the same scene and results can be compared between runs.
void BuildLevel(Engine& e) {
    SceneObject* cam = e.CreateObject("Camera");
    cam->SetTag("MainCamera");
    // From a height of 24 at a pitch of 48 degrees, the line of sight meets y = 0 about 24 /
    // tan(48) = 21.6 units ahead, near z = -0.4, so the boat at the origin is in the middle of the
    // picture.
    cam->GetTransform()->SetPositionAndRotation({0, 24, -22}, Quaternion::Euler(48, 0, 0));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->backgroundColor = Color(0.06f, 0.36f, 0.56f);  // the sea floor seen through the water
    SceneObject* sun = e.CreateObject("Sun");
    sun->GetTransform()->SetRotation(Quaternion::Euler(55, -35, 0));
    sun->AddComponent<Light>();
    e.CreateObject("Sea")->AddComponent<WaterSurface>();
    Model(e, "Island", "Island", {22, 0, 30}, 20)->GetComponent<MeshRenderer>()->castShadow = false;
    const char* buildings[] = {"House", "House", "House",    "House", "Stall",
                               "Stall", "Stall", "Workshop", "House", "Stall"};
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 0.62 radians make 6.2, just under a full turn of 6.28, so the buildings
        // ring the island's centre at radius 5.5 without the last one meeting the first.
        float a = static_cast<float>(i) * 0.62f;
        Model(e, "Building", buildings[i], {22 + std::cos(a) * 5.5f, 1.5f, 30 + std::sin(a) * 5.5f},
              static_cast<float>(i) * 36);
    }
    // The boat and its chain of 20 containers, each with a count label.
    SceneObject* boat = Model(e, "Boat", "BoatHull", {0, 0, 0}, 0);
    Model(e, "Sail", "Sail", {0, 0, 0}, 0)->GetTransform()->SetParent(boat->GetTransform(), false);
    for (int i = 0; i < 20; ++i) {
        // The containers are separate root objects, not children of the boat. They lie 3.2 apart
        // from z = -4 back to z = -64.8; from i = 6 (z = -23.2) on they are further back than the
        // camera at z = -22 and outside its view, which gives culling something to reject.
        SceneObject* c =
            Model(e, "Container", "Container",
                  {std::sin(static_cast<float>(i) * 0.4f) * 3, 0, -4.0f - 3.2f * static_cast<float>(i)}, 0,
                  i % 2 ? Color(0.5f, 0.8f, 1) : Color::White());
        // The label below is a child and takes on this scale too: its height of 1.55 becomes 1.24
        // world units and its text scale of 0.012 becomes 0.0096.
        c->GetTransform()->SetLocalScale({0.8f, 0.8f, 0.8f});
        SceneObject* label = e.CreateObject("Count");
        label->GetTransform()->SetParent(c->GetTransform(), false);
        label->GetTransform()->SetLocalPosition({0, 1.55f, 0});
        label->GetTransform()->SetLocalScale({0.012f, 0.012f, 0.012f});
        auto* t = label->AddComponent<TextLabel>();
        // Counts run from 0/10 to 10/10 and then start again, so container 11 shows 0/10. That
        // makes eleven different texts to lay out.
        t->text = "<b>" + std::to_string(i % 11) + "/10</b>";
        t->faceCamera = true;
        t->outlineWidth = 0.12f;
    }
    // 300 fish swimming in the view; every tenth carries a resistance bar.
    for (int i = 0; i < 300; ++i) {
        const Color kinds[] = {{1, 0.54f, 0.24f}, {0.31f, 0.71f, 1}, {1, 0.82f, 0.29f}, {1, 0.44f, 0.66f}};
        // The position is left at the origin because Swimmer sets it on its first update, which
        // the warm-up frames in Run cover.
        SceneObject* f = Model(e, "Fish", "Fish", {}, 0, kinds[i % 4]);
        f->GetTransform()->SetLocalScale({1.6f, 1.6f, 1.6f});
        auto* s = f->AddComponent<Swimmer>();
        // A grid of 20 columns and 15 rows, 3 units apart, with x from -30 to 27 and z from -6 to
        // 36. Fish 47 is in column 7 of row 2, so its centre is (-9, 0, 0).
        s->centre = {static_cast<float>(i % 20) * 3.0f - 30, 0, static_cast<float>(i / 20) * 3.0f - 6};
        s->radius = 1.0f + static_cast<float>(i % 3) * 0.4f;
        s->speed = 0.5f + static_cast<float>(i % 5) * 0.1f;
        // One radian between consecutive fish keeps neighbours out of step.
        s->phase = static_cast<float>(i);
        if (i % 10 == 0) {
            SceneObject* bar = e.CreateObject("Bar");
            bar->GetTransform()->SetParent(f->GetTransform(), false);
            bar->GetTransform()->SetLocalPosition({0, 0.7f, 0});
            // The fish's scale of 1.6 applies as well, so a bar 130 wide comes to 130 * 0.009 *
            // 1.6 = 1.87 world units.
            bar->GetTransform()->SetLocalScale({0.009f, 0.009f, 0.009f});
            bar->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
            // Nothing here adds a RectTransform to the bar; the line relies on the Canvas having
            // brought one, so the Canvas must be added first.
            bar->GetComponent<RectTransform>()->SetSizeDelta({130, 26});
            bar->AddComponent<Image>()->color = Color(0.1f, 0.15f, 0.25f, 0.9f);
            RectTransform* fill = Element(e, bar, {0, 0}, {1, 1}, {0, 0}, {0, 0});
            fill->GetSceneObject()->AddComponent<Image>()->color = Color(1, 0.35f, 0.3f);
            auto* slider = bar->AddComponent<Slider>();
            // The fill rectangle is assigned before the value, so that SetValue already has it to
            // work with.
            slider->fillRect = fill;
            slider->SetValue(0.6f);
        }
    }
    SceneObject* wake = e.CreateObject("Wake");
    wake->GetTransform()->SetParent(boat->GetTransform(), false);
    auto* ps = wake->AddComponent<ParticleSystem>();
    // 40 particles a second living 1.5 seconds each level off at about 60 alive.
    ps->emissionRate = 40;
    ps->startLifetime = 1.5f;
    ps->sprite = "SoftCircle";
    // Screen interface, as a level shows it: the currency counter, a hint's banner and compass,
    // a bar of level icons, a button.
    SceneObject* canvas = e.CreateObject("Interface");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    // Adds a sliced background panel with a label stretched over it. Both captures are references
    // to locals of BuildLevel, so the lambda must not outlive this call.
    auto pill = [&](Vector2 aMin, Vector2 size, Vector2 pos, const char* text) {
        RectTransform* panel = Element(e, canvas, aMin, aMin, size, pos);
        auto* bg = panel->GetSceneObject()->AddComponent<Image>();
        bg->sprite = "Pill";
        bg->type = ImageType::Sliced;
        bg->color = Color(0.11f, 0.16f, 0.25f, 0.9f);
        auto* label = Element(e, panel->GetSceneObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
                          ->GetSceneObject()
                          ->AddComponent<TextLabel>();
        label->text = text;
        label->fontSize = 56;
        label->outlineWidth = 0.1f;
    };
    pill({0.5f, 1}, {400, 112}, {0, -92}, "<sprite name=\"Coin\"> <b>1250</b>");
    pill({0.5f, 1}, {680, 92}, {0, -212}, "<sprite name=\"Fish\"> <b>Catch 3 sardines</b>");
    RectTransform* badge = Element(e, canvas, {1, 0.5f}, {1, 0.5f}, {112, 112}, {-120, 60});
    badge->GetSceneObject()->AddComponent<Image>()->sprite = "Circle";
    Element(e, badge->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {64, 64}, {48, 0})
        ->GetSceneObject()
        ->AddComponent<Image>()
        ->sprite = "Arrow";
    // The x offsets are -300, -150, 0, 150 and 300, a centred row of icons 100 wide with gaps of
    // 50.
    for (int i = 0; i < 5; ++i)
        Element(e, canvas, {0.5f, 0}, {0.5f, 0}, {100, 100}, {-300.0f + 150.0f * static_cast<float>(i), 160})
            ->GetSceneObject()
            ->AddComponent<Image>()
            ->sprite = "Circle";
    Element(e, canvas, {1, 0}, {1, 0}, {360, 130}, {-220, 100})
        ->GetSceneObject()
        ->AddComponent<Image>()
        ->sprite = "RoundedRect";
}

struct Run {
    // The engine is handed plain pointers to the two systems, which stay owned here. Without the
    // destructor's explicit order, members would go in reverse, renderer and ui before the engine
    // that still refers to them.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<Renderer> renderer;
    bool ok = false;
    std::string error;
    explicit Run(bool windowed, int msaa) {
        // Runs once per Run, so several times in one process when more than one benchmark is
        // selected; registration has to bear being repeated.
        Corvale::Brinholt::GameTypes::RegisterAll();
        EngineOptions eo;
        eo.seed = 1;
        engine = std::make_unique<Engine>(eo);
        ui = std::make_unique<UiSystem>();
        RendererOptions ro;
        ro.headless = !windowed;
        ro.width = 1280;
        ro.height = 720;
        // With vertical sync on, a frame would wait for the display and the benchmark would
        // measure the refresh rate.
        ro.vsync = false;
        ro.msaa = msaa;
        ro.pumpEvents = false;
        renderer = std::make_unique<Renderer>(ro);
        ok = renderer->Open(error);
        // On failure the engine stays without systems or level and error holds the reason. The
        // caller must check ok before it runs a frame.
        if (!ok) return;
        renderer->SetFinishEachFrame(true);
        engine->AddSystem(ui.get());
        engine->AddSystem(renderer.get());
        BuildLevel(*engine);
        engine->RunFrames(5);  // uploads and glyph baking out of the way
    }
    ~Run() {
        // Both systems are detached while all three objects are alive, then the engine goes first,
        // so the scene is torn down before the interface and the renderer are freed.
        engine->RemoveSystem(renderer.get());
        engine->RemoveSystem(ui.get());
        engine.reset();
    }
};

void Frames(benchmark::State& state, bool windowed, int msaa) {
    Log::SetEchoToStderr(false);
    Run run(windowed, msaa);
    if (!run.ok) {
        // Returning before the timing loop reports this entry as an error and lets the remaining
        // benchmarks run, for example on a machine without a display.
        state.SkipWithError(("no window: " + run.error).c_str());
        return;
    }
    // Only the variable's presence counts: BENCH_PASSES=0 switches the timing on as well.
    const bool passes = std::getenv("BENCH_PASSES") && windowed;
    run.renderer->SetPassTiming(passes);
    Renderer::PassTimes sum;
    // This clock adds up the CPU time of all threads, so the result can exceed the elapsed time. 2
    // s and 500,000,000 ns give 2000 + 500 = 2500 ms.
    auto processMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
    };
    // Read after Run is built, which keeps the level's set-up and warm-up out of the figure.
    const double processStart = processMs();
    for (auto _ : state) {
        run.engine->RunFrame();
        if (passes) {
            // The renderer reports the last frame only, so the times have to be collected after
            // every frame to get a mean.
            Renderer::PassTimes t = run.renderer->PassTimesLastFrame();
            sum.prepare += t.prepare, sum.opaque += t.opaque, sum.water += t.water;
            sum.worldSprites += t.worldSprites, sum.screen += t.screen, sum.present += t.present;
        }
    }
    // Taken before the screenshot below, whose extra frame would otherwise be counted without
    // being among the iterations.
    state.counters["ms_all_threads"] = (processMs() - processStart) / static_cast<double>(state.iterations());
    if (passes) {
        double n = static_cast<double>(state.iterations());
        state.counters["ms_prepare"] = sum.prepare / n;
        state.counters["ms_opaque"] = sum.opaque / n;
        state.counters["ms_water"] = sum.water / n;
        state.counters["ms_world_sprites"] = sum.worldSprites / n;
        state.counters["ms_screen"] = sum.screen / n;
        state.counters["ms_present"] = sum.present / n;
    }
    if (const char* shot = std::getenv("BENCH_SCREENSHOT"); shot && windowed) {
        // The request comes first and the next frame serves it, outside the timing loop. The
        // counters below then describe this extra frame.
        run.renderer->RequestScreenshot(shot);
        run.engine->RunFrame();
    }
    // kIsRate divides the count by the measured time, which UseRealTime makes wall time: 300
    // frames in 6 seconds give 50.
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // These four are the values of one frame, the last, not means; they can vary as the fish swim
    // in and out of view.
    state.counters["draw_calls"] = run.renderer->DrawCallsLastFrame();
    state.counters["visible_renderers"] = run.renderer->VisibleRenderersLastFrame();
    state.counters["instances"] = run.renderer->InstancesLastFrame();
    state.counters["mesh_triangles"] = run.renderer->MeshTrianglesLastFrame();
}

void BM_FrameHeadless(benchmark::State& s) {
    Frames(s, false, 0);
}
void BM_FrameWindowed(benchmark::State& s) {
    Frames(s, true, 4);
}
// The same scene as BM_FrameWindowed with msaa 0 instead of 4, so the difference between the two
// is the price of multisampling.
void BM_FrameWindowedNoMultisampling(benchmark::State& s) {
    Frames(s, true, 0);
}

}  // namespace

// A fixed iteration count keeps the library from calling the function again with growing counts,
// which would rebuild the engine and level each time. Real time is used because the main thread's
// CPU time would miss work done on other threads.
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();
BENCHMARK(BM_FrameWindowed)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK(BM_FrameWindowedNoMultisampling)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

BENCHMARK_MAIN();
