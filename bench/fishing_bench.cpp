// The fishing frame at scale, headless at 60 Hz: N fish on their own closed 8-point spline paths in
// a 400 x 400 area at 7.3 units per second, each with its boat detector; one boat driven round a
// large circle at 5 units per second with a fishing radius of 10 and a crew of three; caught fish
// are replaced so N stays steady. Reports mean and p99 milliseconds per frame over 3,600 frames,
// the mean and p99 of the game side of a frame (all but the physics world's own hooks) and the
// peak resident memory. A physics step is due on five frames in six (50 Hz in 60 Hz frames): the
// sixth is nearly free, which pulls the mean below the p99.
// The matched mode (BM_FishingFrameMatched) is the scenario as a general-purpose engine's run of it
// was set up, for a fair comparison: physics at 60 Hz (one step a frame), a detector radius of 3,
// paths of radius 6 to 15 (8 points, 0.25 rad of angle jitter, no radial jitter) round centres
// within +-200 kept 40 units clear of the boat, a kinematic boat moved on a circle of radius 150
// at 5 units per second, and fish that stop where they are while the boat is near and for 3 s
// after (an escape speed of 0) before taking up their paths again.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "boat/Boat.h"
#include "fishing/Fish.h"
#include "fishing/Fishermen.h"
#include "fishing/SplineControllerRB.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/spline/SplinePath.h"

namespace fs = std::filesystem;
using namespace Corvale::Brinholt;
using Platform::Vector3;

namespace {

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A throwaway asset folder: the boat, its container and the fish template.
std::string MakeAssets() {
    // One folder per process, removed at exit: runs side by side must not read each other's
    // half-written files.
    static const fs::path dir =
        fs::temp_directory_path() / ("brinholt_fishing_bench_" + std::to_string(getpid()));
    static const bool cleanup = std::atexit([] {
                                    std::error_code ignored;
                                    fs::remove_all(dir, ignored);
                                }) == 0;
    (void)cleanup;
    Write(dir / "data/BenchBoat.json",
          R"({"type": "BoatData", "fields": {"CargoCapacity": 1, "FishingRadius": 10, "Speed": 5}})");
    Write(dir / "data/BenchFish.json", R"({"type": "FishData", "fields": {"Resistance": 3}})");
    Write(dir / "templates/BenchFish.json", R"({"name": "Fish", "tag": "Fish", "layer": 8,
      "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
                     {"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
                     {"type": "SplinePath", "space": "World", "closed": true, "points": [[0,0,0],[1,0,0]]},
                     {"type": "Fish", "fishData": "BenchFish", "playerDetector": "Fish/Detector"},
                     {"type": "SplineControllerRB", "Path": "Fish"}, {"type": "FishEscape"}],
      "children": [{"name": "Detector", "layer": 8, "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 6}, {"type": "TriggerEventSender"}]}]})");
    // The matched mode's fish: the same but for a detector of radius 3 and fish that stay put.
    Write(dir / "data/BenchFishStill.json",
          R"({"type": "FishData", "fields": {"Resistance": 3, "EscapeSpeed": 0}})");
    Write(dir / "templates/BenchFishMatched.json", R"({"name": "Fish", "tag": "Fish", "layer": 8,
      "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
                     {"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
                     {"type": "SplinePath", "space": "World", "closed": true, "points": [[0,0,0],[1,0,0]]},
                     {"type": "Fish", "fishData": "BenchFishStill", "playerDetector": "Fish/Detector"},
                     {"type": "SplineControllerRB", "Path": "Fish"}, {"type": "FishEscape"}],
      "children": [{"name": "Detector", "layer": 8, "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 3}, {"type": "TriggerEventSender"}]}]})");
    Write(
        dir / "templates/BenchFisherman.json",
        R"({"name": "Fisherman", "components": [{"type": "FishLine", "Pos1": "Fisherman", "Pos2": "Fisherman"}]})");
    const std::string sea = R"({"objects": [{"name": "Sea", "children": [
      {"name": "Boat", "tag": "Player", "position": [100, 0, 0], "components": [
        {"type": "RigidBody", "useGravity": false, "drag": 1, "constraints": ["FreezePositionY", "FreezeRotationX", "FreezeRotationZ"]},
        {"type": "BoxCollider", "size": [2, 1, 4]},
        {"type": "Boat", "data": "BenchBoat", "fishContainers": ["Sea/Container"]}],
       "children": [
        {"name": "Crew", "components": [{"type": "Fishermen", "maxFishermen": 3, "radius": "Sea/Boat/Crew/Radius",
           "startingPositions": "Sea/Boat/Crew/Slots", "radiusTrigger": "Sea/Boat/Crew/Radius",
           "fishermanTemplate": "BenchFisherman", "boat": "Sea/Boat"}],
         "children": [{"name": "Radius", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1}, {"type": "TriggerEventSender"}]},
                      {"name": "Slots", "children": [{"name": "0"}, {"name": "1"}, {"name": "2"}]}]}]},
      {"name": "Container", "position": [100, 0, -4], "components": [{"type": "FishContainer", "stackType": "Box", "piramidBase": [32, 32],
         "connectedBody": "Sea/Boat", "fixedJoint": "Sea/Container/Body", "cargoVolume": "Sea/Container/Body/Hold",
         "fishSizeReference": "Sea/Container/Body/Hold/Ref", "container": "Sea/Container/Body"}],
       "children": [{"name": "Body", "components": [{"type": "RigidBody", "useGravity": false}, {"type": "FixedJoint"}],
         "children": [{"name": "Hold", "components": [{"type": "BoxCollider", "isTrigger": true}],
           "children": [{"name": "Ref", "components": [{"type": "BoxCollider", "isTrigger": true}]}]}]}]}]}]})";
    Write(dir / "scenes/BenchSea.json", sea);
    // The matched mode's boat is kinematic and starts on its circle of radius 150.
    std::string matched = sea;
    const std::string dynamicBoat = R"("useGravity": false, "drag": 1, "constraints")";
    matched.replace(matched.find(dynamicBoat), dynamicBoat.size(),
                    R"("isKinematic": true, "useGravity": false, "drag": 1, "constraints")");
    for (size_t at; (at = matched.find("[100, 0, ")) != std::string::npos;)
        matched.replace(at, 9, "[150, 0, ");
    Write(dir / "scenes/BenchSeaMatched.json", matched);
    return dir.string();
}

// Two of these bracket the physics world in the engine's system list (one added before it, one
// after), so every physics hook is timed and the frame's game side is the rest.
class PhysicsBracket : public Platform::EngineSystem {
public:
    PhysicsBracket(std::chrono::steady_clock::time_point& opened, double& physicsMs, bool opens)
        : opened_(opened), physicsMs_(physicsMs), opens_(opens) {}
    void BeginFrame() override { Mark(); }
    void PhysicsStep(float) override { Mark(); }
    void EndFrame() override { Mark(); }

private:
    void Mark() {
        const auto now = std::chrono::steady_clock::now();
        if (opens_)
            opened_ = now;
        else
            physicsMs_ += std::chrono::duration<double, std::milli>(now - opened_).count();
    }
    std::chrono::steady_clock::time_point& opened_;
    double& physicsMs_;
    bool opens_;
};

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

Platform::SceneObject* SpawnFish(Platform::Engine& engine, const Platform::Template* tmpl,
                                 const Vector3* boat = nullptr) {
    std::vector<Vector3> points;
    if (boat) {
        // Matched: radius 6..15 round a centre within +-200 that is at least 40 from the boat, the
        // angles jittered by up to 0.25 rad.
        Vector3 c;
        do c = {Platform::Random::Range(-200.0f, 200.0f), 0, Platform::Random::Range(-200.0f, 200.0f)};
        while (Vector3::Distance(c, {boat->x, 0, boat->z}) < 40.0f);
        const float r = Platform::Random::Range(6.0f, 15.0f);
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.785398f + Platform::Random::Range(-0.25f, 0.25f);
            points.push_back(c + Vector3(std::cos(a) * r, 0, std::sin(a) * r));
        }
    } else {
        // A closed path of 8 points on a rough circle of radius 10..30 somewhere in the 400 x 400 sea.
        const Vector3 c{Platform::Random::Range(-180.0f, 180.0f), 0,
                        Platform::Random::Range(-180.0f, 180.0f)};
        const float r = Platform::Random::Range(10.0f, 30.0f);
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            const float rk = r * Platform::Random::Range(0.8f, 1.2f);
            points.push_back(c + Vector3(std::cos(a) * rk, 0, std::sin(a) * rk));
        }
    }
    Platform::SceneObject* fish = engine.Instantiate(tmpl, points[0], Platform::Quaternion::Identity());
    fish->GetComponent<Platform::SplinePath>()->SetPoints(points);
    return fish;
}

// What every fishing benchmark runs in: the game's types, the bench's own assets, a fresh store in
// memory bound for the run.
struct BenchSession {
    Platform::EngineOptions options;
    std::unique_ptr<Platform::PreferencesStore> store;
    BenchSession() {
        Platform::Log::SetEchoToStderr(false);
        GameTypes::RegisterAll();
        options.headless = true;
        options.seed = 7;
        options.assetDir = MakeAssets();
        Platform::Assets::Clear();
        store = Platform::PreferencesStore::Open(":memory:");
        Platform::Preferences::Bind(store.get());
    }
    ~BenchSession() { Platform::Preferences::Bind(nullptr); }
};

void RunFishingFrame(benchmark::State& state, bool matched) {
    const int n = static_cast<int>(state.range(0));
    BenchSession session;
    if (matched) session.options.fixedDelta = 1.0f / 60.0f;
    const Platform::EngineOptions& o = session.options;
    std::vector<double> ms, gameMs;
    double physicsMs = 0;
    int caught = 0;
    std::chrono::steady_clock::time_point opened;
    PhysicsBracket before(opened, physicsMs, true), after(opened, physicsMs, false);
    for (auto _ : state) {
        auto engine = std::make_unique<Platform::Engine>(o);
        engine->AddSystem(&before);
        auto physics = std::make_unique<Platform::PhysicsWorld>(*engine);
        engine->AddSystem(&after);
        physics->IgnoreLayerCollision(8, 8, true);
        session.store->DeleteAll();
        engine->LoadSceneImmediately(matched ? "BenchSeaMatched" : "BenchSea");
        // A crew of three: two fishermen's houses on top of the starting one.
        Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
        crew->HandleNewFishermanHouse();
        crew->HandleNewFishermanHouse();
        Boat* boat = engine->FindFirstObjectOfType<Boat>();
        boat->HandleUpdateBoatData();
        const Platform::Template* tmpl =
            Platform::Assets::LoadTemplate(matched ? "BenchFishMatched" : "BenchFish");
        Platform::RigidBody* boatBody = boat->GetComponent<Platform::RigidBody>();
        Vector3 boatAt = boat->GetTransform()->Position();
        const Vector3* near = matched ? &boatAt : nullptr;
        for (int i = 0; i < n; ++i) SpawnFish(*engine, tmpl, near);
        int pending = 0;
        Fish::OnCaught.JoinFunction(&pending, [&pending, &caught](Platform::SceneObject*, std::string) {
            ++pending;
            ++caught;
        });
        ms.clear();
        gameMs.clear();
        physicsMs = 0;
        for (int frame = 0; frame < 3600; ++frame) {
            // Steer along the tangent of a circle of radius 100 round the origin; matched: move the
            // kinematic boat along its circle of radius 150 at 5 units per second.
            const Vector3 p = boat->GetTransform()->Position();
            const Vector3 t = Vector3(-p.z, 0, p.x).Normalized();
            auto start = std::chrono::steady_clock::now();
            const double physicsBefore = physicsMs;
            if (matched) {
                const float a = static_cast<float>(frame + 1) / 60.0f * 5.0f / 150.0f;
                boatAt = {150.0f * std::cos(a), 0, 150.0f * std::sin(a)};
                boatBody->MovePosition(boatAt);
                boatBody->MoveRotation(Platform::Quaternion::LookRotation({-std::sin(a), 0, std::cos(a)}));
            } else {
                boat->Move({t.x, t.z});
            }
            engine->RunFrame();
            for (; pending > 0; --pending) SpawnFish(*engine, tmpl, near);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            gameMs.push_back(ms.back() - (physicsMs - physicsBefore));
        }
        Fish::OnCaught.LeaveFunction(&pending);
        engine->RemoveSystem(&before);
        engine->RemoveSystem(&after);
        engine->NotifyQuit();
        physics.reset();
        engine.reset();
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    state.counters["mean_ms"] = mean;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    // Everything in the frame but the physics world's hooks: components, phases, spawning.
    state.counters["game_ms"] = mean - physicsMs / static_cast<double>(ms.size());
    std::sort(gameMs.begin(), gameMs.end());
    state.counters["game_p99_ms"] = gameMs[gameMs.size() * 99 / 100];
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
    state.counters["caught"] = caught;
}

void BM_FishingFrame(benchmark::State& state) {
    RunFishingFrame(state, false);
}
void BM_FishingFrameMatched(benchmark::State& state) {
    RunFishingFrame(state, true);
}

// One damage raise of the crew to N listening fish, of which one is addressed. Between raises a
// 32 MB sweep evicts the fish from the caches, as the rest of a fishing frame does; the count of
// raises is fixed, since the sweeps are not timed and a raise that costs little would make the
// benchmark library run millions of them.
void BM_DamageRaise(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchSession session;
    const Platform::EngineOptions& o = session.options;
    {
        Platform::Engine engine(o);
        engine.LoadSceneImmediately("BenchSea");
        const Platform::Template* tmpl = Platform::Assets::LoadTemplate("BenchFish");
        std::vector<Platform::SceneObject*> fish;
        for (int i = 0; i < n; ++i) fish.push_back(SpawnFish(engine, tmpl));
        engine.RunFrame();
        std::vector<char> sweep(32u << 20, 1);
        Platform::SceneObject* target = fish[fish.size() / 2];
        for (auto _ : state) {
            long sum = 0;
            for (size_t i = 0; i < sweep.size(); i += 64) sum += sweep[i];
            benchmark::DoNotOptimize(sum);
            const auto start = std::chrono::steady_clock::now();
            Fishermen::OnDamageFish.Raise(target, 0.0f);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        engine.NotifyQuit();
    }
}

// The fish's path following alone: N scene objects, each with its own closed 8-point path and a
// follower at 7.3 units per second, no physics world (the followers move their transforms). One
// frame per iteration after a 32 MB sweep that evicts them from the caches, as a fishing frame does.
void BM_PathFollowers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Platform::Log::SetEchoToStderr(false);
    GameTypes::RegisterAll();
    Platform::EngineOptions o;
    o.headless = true;
    o.seed = 7;
    {
        Platform::Engine engine(o);
        for (int i = 0; i < n; ++i) {
            const Vector3 c{Platform::Random::Range(-180.0f, 180.0f), 0,
                            Platform::Random::Range(-180.0f, 180.0f)};
            const float r = Platform::Random::Range(10.0f, 30.0f);
            std::vector<Vector3> points;
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * 0.785398f;
                points.push_back(c + Vector3(std::cos(a), 0, std::sin(a)) *
                                         (r * Platform::Random::Range(0.8f, 1.2f)));
            }
            Platform::SceneObject* fish = engine.CreateObject("Fish");
            fish->GetTransform()->SetPosition(points[0]);
            auto* path = fish->AddComponent<Platform::SplinePath>();
            path->SetSpace(Platform::SplinePath::Space::World);
            path->SetClosed(true);
            path->SetPoints(points);
            auto* follower = fish->AddComponent<SplineControllerRB>();
            follower->Path = path;
            follower->Speed = 7.3f;
        }
        engine.RunFrame();
        std::vector<char> sweep(32u << 20, 1);
        for (auto _ : state) {
            long sum = 0;
            for (size_t i = 0; i < sweep.size(); i += 64) sum += sweep[i];
            benchmark::DoNotOptimize(sum);
            const auto start = std::chrono::steady_clock::now();
            engine.RunFrame();
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
}

// The bake of one closed 8-point path of about 125 units: what each new fish costs its path.
void BM_PathBake(benchmark::State& state) {
    Platform::EngineOptions o;
    o.headless = true;
    o.seed = 7;
    Platform::Engine engine(o);
    auto* path = engine.CreateObject("Path")->AddComponent<Platform::SplinePath>();
    path->SetSpace(Platform::SplinePath::Space::World);
    path->SetClosed(true);
    std::vector<Vector3> points;
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.785398f;
        points.push_back(Vector3(std::cos(a), 0, std::sin(a)) * (k % 2 ? 17.0f : 23.0f));
    }
    for (auto _ : state) {
        path->SetPoints(points);
        benchmark::DoNotOptimize(path->Length());
    }
}

}  // namespace

BENCHMARK(BM_PathBake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathFollowers)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DamageRaise)->Arg(5000)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FishingFrame)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FishingFrameMatched)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
