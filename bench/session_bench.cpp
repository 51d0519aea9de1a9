// A long headless session of the game as it is played: the real start-up (splash, game scene, the
// level's prompt), a drag that starts the level, then ten game minutes of a scripted player who
// steers at the nearest fish the crew can work on (and circles when there is none). The engine
// runs with the systems the executable has headless: physics, input, the interface, the renderer's
// culling. Reports the mean time of a frame in each game minute, the whole session's speed against
// real time, minute 9 over minute 1 (a level must not get dearer as it goes on) and the peak
// resident memory. Only the frames are timed, not the scripted player. `state_hash` folds the bits of
// every transform's world pose and every mesh renderer's visibility at the end of each minute: work
// on the frame's speed must leave it as it is.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "boat/Boat.h"
#include "fishing/Fish.h"
#include "fishing/FishData.h"
#include "fishing/Fishermen.h"
#include "flow/GameManager.h"
#include "platform/app/PlatformTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "ui/TapToPlay.h"

using namespace Corvale::Brinholt;
using Platform::Vector3;

namespace {

constexpr int kFramesPerMinute = 60 * 60;
constexpr int kMinutes = 10;

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The executable's headless set-up, with input injected instead of read from a script.
struct HeadlessGame {
    std::unique_ptr<Platform::PreferencesStore> store;
    std::unique_ptr<Platform::Engine> engine;
    std::unique_ptr<Platform::PhysicsWorld> physics;
    std::unique_ptr<Platform::InputSystem> input;
    std::unique_ptr<Platform::UiSystem> ui;
    std::unique_ptr<Platform::Renderer> renderer;
    std::vector<std::string> build;

    explicit HeadlessGame(uint64_t seed) {
        Platform::Log::SetEchoToStderr(false);
        Platform::PlatformTypes::RegisterAll();
        GameTypes::RegisterAll();
        Platform::Assets::Clear();
        store = Platform::PreferencesStore::Open(":memory:");
        Platform::Preferences::Bind(store.get());
        Platform::EngineOptions o;
        o.headless = true;
        o.seed = seed;
        o.assetDir = BRINHOLT_ASSET_DIR;
        engine = std::make_unique<Platform::Engine>(o);
        physics = std::make_unique<Platform::PhysicsWorld>(*engine);
        input = std::make_unique<Platform::InputSystem>(*engine, false);
        engine->AddSystem(input.get());
        ui = std::make_unique<Platform::UiSystem>();
        engine->AddSystem(ui.get());
        renderer = std::make_unique<Platform::Renderer>(Platform::RendererOptions{});
        std::string error;
        renderer->Open(error);
        engine->AddSystem(renderer.get());
        auto list = Platform::BuildList::Load(std::string(BRINHOLT_ASSET_DIR) + "/build.json", error);
        if (list) build = *list;
        engine->SetBuildList(build);
    }
    ~HeadlessGame() {
        engine->NotifyQuit();
        engine->RemoveSystem(renderer.get());
        engine->RemoveSystem(ui.get());
        renderer.reset();
        ui.reset();
        physics.reset();
        input.reset();
        engine.reset();
        Platform::Preferences::Bind(nullptr);
    }

    // From the splash to the level's prompt, then the drag that starts it. False if the level never
    // waited for its tap.
    bool StartLevel(const std::string& level) {
        if (build.empty() || !engine->LoadSceneImmediately(build[0])) return false;
        for (int i = 0; i < 1200; ++i) {
            engine->RunFrame();
            auto* prompt = engine->FindFirstObjectOfType<TapToPlay>();
            if (engine->ActiveScene() && engine->ActiveScene()->Name() == level && prompt &&
                prompt->WaitingForTap()) {
                input->Inject(Platform::InputEvent::TouchDown(640, 200));
                engine->RunFrame();
                input->Inject(Platform::InputEvent::TouchMove(660, 220));
                engine->RunFrame();
                input->Inject(Platform::InputEvent::TouchUp(660, 220));
                engine->RunFrame();
                return true;
            }
        }
        return false;
    }
};

// Steers at the nearest fish the crew can work on, gives up on one after six seconds and leaves it
// alone for a minute, so the boat roams the level and leaves fish worn down behind it, as a player
// does. Circles when there is nothing to chase.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(HeadlessGame& game) : game_(game) {}
    Platform::InputEvent Next(int frame) {
        Boat* boat = boat_.Get();
        if (!boat) boat_ = boat = game_.engine->FindFirstObjectOfType<Boat>();
        if (!boat) return Platform::InputEvent::Joystick(0, 0);
        const Vector3 p = boat->GetTransform()->Position();
        Fish* target = target_.Get();
        if (target && (target->WasCaught() || frame - chosenAt_ > kGiveUpFrames)) {
            if (!target->WasCaught()) resting_.push_back({target_, frame + kRestFrames});
            target_.Reset();
            target = nullptr;
        }
        if (!target && frame % 15 == 0) target = Choose(p, frame);
        Vector3 d;
        if (target) {
            d = target->GetTransform()->Position() - p;
        } else {
            const float a = static_cast<float>(frame) * 0.004f;
            d = Vector3(std::cos(a), 0, std::sin(a));
        }
        const float len = std::max(std::sqrt(d.x * d.x + d.z * d.z), 1e-3f);
        return Platform::InputEvent::Joystick(d.x / len, d.z / len);
    }

private:
    static constexpr int kGiveUpFrames = 6 * 60, kRestFrames = 60 * 60;
    struct Rest {
        Platform::Ref<Fish> fish;
        int until;
    };
    Fish* Choose(Vector3 p, int frame) {
        std::erase_if(resting_, [frame](const Rest& r) { return r.until <= frame || !r.fish.Get(); });
        Fishermen* crew = game_.engine->FindFirstObjectOfType<Fishermen>();
        const int power = crew ? crew->FishingPower() : 1;
        float best = 1e18f;
        Fish* chosen = nullptr;
        for (Fish* f : game_.engine->FindObjectsOfType<Fish>()) {
            if (f->WasCaught() || !f->FishData() || f->FishData()->FishingPowerRequired > power) continue;
            if (std::any_of(resting_.begin(), resting_.end(),
                            [f](const Rest& r) { return r.fish.Get() == f; }))
                continue;
            const Vector3 d = f->GetTransform()->Position() - p;
            const float dist = d.x * d.x + d.z * d.z;
            if (dist < best) best = dist, chosen = f;
        }
        target_ = chosen;
        chosenAt_ = frame;
        return chosen;
    }
    HeadlessGame& game_;
    Platform::Ref<Boat> boat_;
    Platform::Ref<Fish> target_;
    int chosenAt_ = 0;
    std::vector<Rest> resting_;
};

// FNV-1a over the world poses and the visibility of what the game holds now, in creation order.
uint32_t StateHash(const Platform::Engine& engine, uint32_t h) {
    auto add = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
    };
    for (const Platform::Transform* t : engine.FindObjectsOfType<Platform::Transform>(true)) {
        const Vector3 p = t->Position(), s = t->LossyScale();
        const Platform::Quaternion q = t->Rotation();
        add(&p, sizeof p);
        add(&q, sizeof q);
        add(&s, sizeof s);
    }
    for (const Platform::MeshRenderer* r : engine.FindObjectsOfType<Platform::MeshRenderer>(true)) {
        const bool visible = r->IsVisible();
        add(&visible, sizeof visible);
    }
    return h;
}

// Ten game minutes of `level`, reached as the progress of a player at that slot of that chapter.
void RunSession(benchmark::State& state, const std::string& level, int chapter, int slot) {
    std::vector<double> minuteMs(kMinutes, 0.0);
    int caught = 0;
    double total = 0;
    uint32_t hash = 2166136261u;
    for (auto _ : state) {
        HeadlessGame game(7);
        using MultisceneLevelManagement::GameManager;
        Platform::Preferences::SetInt(GameManager::CurrentChapterKey, chapter);
        Platform::Preferences::SetInt(GameManager::CurrentChapterLevelKey, slot);
        Platform::Preferences::SetString(GameManager::LastLevelKey, level);
        if (!game.StartLevel(level)) {
            state.SkipWithError((level + " never waited for its tap").c_str());
            return;
        }
        Fish::OnCaught.JoinFunction(&caught, [&caught](Platform::SceneObject*, std::string) { ++caught; });
        ScriptedPlayer player(game);
        total = 0;
        for (int minute = 0; minute < kMinutes; ++minute) {
            double sum = 0;
            for (int f = 0; f < kFramesPerMinute; ++f) {
                game.input->Inject(player.Next(minute * kFramesPerMinute + f));
                const auto start = std::chrono::steady_clock::now();
                game.engine->RunFrame();
                sum += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                           .count();
            }
            minuteMs[static_cast<size_t>(minute)] = sum / kFramesPerMinute;
            total += sum;
            hash = StateHash(*game.engine, hash);
        }
        Fish::OnCaught.LeaveFunction(&caught);
        // What the interface has grown to: the worn-down fish keep their resistance bars showing.
        state.counters["active_bars"] =
            static_cast<double>(game.engine->FindObjectsOfType<Platform::Slider>().size());
        state.counters["active_rects"] =
            static_cast<double>(game.engine->FindObjectsOfType<Platform::RectTransform>().size());
    }
    for (int m = 0; m < kMinutes; ++m)
        state.counters["min" + std::to_string(m + 1) + "_us"] = minuteMs[static_cast<size_t>(m)];
    const double gameSeconds = static_cast<double>(kMinutes) * 60.0;
    state.counters["x_real_time"] = gameSeconds / (total * 1e-6);
    state.counters["min9_over_min1"] = minuteMs[8] / minuteMs[0];
    state.counters["fish_caught"] = caught;
    state.counters["state_hash"] = static_cast<double>(hash);
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
}

void BM_Level1Session(benchmark::State& state) {
    RunSession(state, "Level1", 0, 0);
}
// The second chapter's middle level: marlins and sharks, a crew that works on few of them.
void BM_Level5Session(benchmark::State& state) {
    RunSession(state, "Level5", 1, 1);
}

}  // namespace

BENCHMARK(BM_Level1Session)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Level5Session)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
