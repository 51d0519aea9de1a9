// The log console's cost as its log grows: the console puts every line in front of its whole text.
//   BM_ConsoleAppend/N         one line into a console that holds N lines: the text rebuild alone
//   BM_ConsoleAppendFrame/N    the same line plus the frame that shows it: the console's update
//                              (the text's height), the canvas layout and the interface mesh the
//                              renderer would draw (headless, no GPU)
//   BM_ConsoleIdleFrame/N      a frame with no new line, the window showing N lines
// These three keep every line (maxLines 0, the log as it grows without end); the /capped forms
// log N lines into the console as the game authors it, which keeps the newest 1000.
// The console is the game's own (the DebugTools template), its window open, on a 1280 x 720 screen.
// The line is the boat's "not moved", which the game writes every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "GameTypes.h"
#include "debug/DebugConsole.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

using namespace Platform;

namespace {

struct ConsoleScene {
    ConsoleScene(int lines, bool capped) {
        Corvale::Brinholt::GameTypes::RegisterAll();
        Log::SetEchoToStderr(false);
        EngineOptions o;
        o.headless = true;
        o.assetDir = BRINHOLT_ASSET_DIR;
        engine = std::make_unique<Engine>(o);
        engine->AddSystem(&ui);
        SceneObject* tools = engine->Instantiate(Assets::LoadTemplate("DebugTools"));
        console = tools->GetComponentInChildren<CorvaleUtils::DebugConsole>();
        canvas = tools->GetComponent<Canvas>();
        console->toggleable->SetActive(true);
        if (!capped) console->maxLines = 0;
        for (int i = 0; i < lines; ++i)
            console->WriteOnDebug(i % 2 ? "moved" : "not moved", "", LogLevel::Info);
        engine->RunFrames(2);
        full = console->logText->Text();
    }
    ~ConsoleScene() {
        engine->RemoveSystem(&ui);
        engine.reset();
        Assets::Clear();
        Log::SetEchoToStderr(true);
    }
    // Back to the N lines the benchmark is about.
    void Restore() { console->logText->SetText(full); }
    void Frame() {
        engine->RunFrame();
        mesh.Clear();
        canvas->BuildMesh(mesh);
    }

    UiSystem ui;
    std::unique_ptr<Engine> engine;
    CorvaleUtils::DebugConsole* console = nullptr;
    Canvas* canvas = nullptr;
    std::string full;
    DrawList mesh;
};

using Clock = std::chrono::steady_clock;

void BM_ConsoleAppend(benchmark::State& state) {
    ConsoleScene s(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        s.Restore();
        auto t0 = Clock::now();
        s.console->WriteOnDebug("not moved", "", LogLevel::Info);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["text_bytes"] = static_cast<double>(s.full.size());
}

void BM_ConsoleAppendFrame(benchmark::State& state) {
    ConsoleScene s(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        s.Restore();
        s.Frame();  // the restored text is laid out outside the timing
        auto t0 = Clock::now();
        s.console->WriteOnDebug("not moved", "", LogLevel::Info);
        s.Frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["glyph_quads"] = static_cast<double>(s.mesh.vertices.size() / 6);
}

void BM_ConsoleIdleFrame(benchmark::State& state) {
    ConsoleScene s(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) s.Frame();
}

}  // namespace

// Lines logged, then 1 for the authored cap.
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"lines", "capped"})->Args({100, 0})->Args({1000, 0})->Args({10000, 0})->Args({10000, 1});
}
BENCHMARK(BM_ConsoleAppend)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsoleAppendFrame)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsoleIdleFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
