// Spline path queries at the rate the fish of a level make them: every physics step, 5,000 fish
// each ask their path for the position and direction at their distance. Paths are closed loops of
// 8 control points. Reports the cost of one query ("per_query").
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/spline/SplinePath.h"

using namespace Platform;

namespace {

constexpr int kFish = 5000;
constexpr int kPaths = 64;
constexpr float kStep = 0.02f;

struct Swimmer {
    SplinePath* path;
    float distance;
    float speed;
};

class Pond {
public:
    explicit Pond(SplinePath::Space space) {
        Log::SetEchoToStderr(false);
        for (int p = 0; p < kPaths; ++p) {
            SceneObject* o = engine_.CreateObject("Path");
            o->GetTransform()->SetPosition(Vector3(static_cast<float>(p) * 30.0f, 0, 0));
            auto* path = o->AddComponent<SplinePath>();
            std::vector<Vector3> points;
            for (int i = 0; i < 8; ++i) {
                // Wobbly loops of different sizes, so that no two share a table.
                float a = 6.2831853f * static_cast<float>(i) / 8.0f;
                float r =
                    8.0f + static_cast<float>(p % 7) + 2.0f * std::sin(3.0f * a + static_cast<float>(p));
                Vector3 local(r * std::cos(a), 0.3f * static_cast<float>(i % 3), r * std::sin(a));
                points.push_back(space == SplinePath::Space::World ? local + o->GetTransform()->Position()
                                                                   : local);
            }
            path->SetSpace(space);
            path->SetClosed(true);
            path->SetPoints(points);
            paths_.push_back(path);
        }
        for (int f = 0; f < kFish; ++f)
            swimmers_.push_back({paths_[static_cast<size_t>(f % kPaths)], static_cast<float>(f % 97),
                                 5.0f + static_cast<float>(f % 11) * 0.3f});
        for (SplinePath* p : paths_) benchmark::DoNotOptimize(p->Length());  // bake outside the timing
    }
    ~Pond() { Log::SetEchoToStderr(true); }

    // One physics step of every fish, as a path follower makes it.
    void Step() {
        for (Swimmer& s : swimmers_) {
            s.distance += s.speed * kStep;
            if (s.path->PercentAtDistance(s.distance) >= 1.0f) s.distance = 0.0f;
            SplineSample sample = s.path->SampleAtDistance(s.distance);
            benchmark::DoNotOptimize(sample);
        }
    }
    void Nearest(int count) {
        for (int i = 0; i < count; ++i) {
            Swimmer& s = swimmers_[static_cast<size_t>(i)];
            Vector3 near = s.path->PositionAtDistance(s.distance) + Vector3(1.5f, 0, -0.5f);
            benchmark::DoNotOptimize(s.path->Nearest(near));
        }
    }

private:
    Engine engine_;
    std::vector<SplinePath*> paths_;
    std::vector<Swimmer> swimmers_;
};

void PerQuery(benchmark::State& state, int queriesPerIteration) {
    state.SetItemsProcessed(state.iterations() * queriesPerIteration);
    state.counters["per_query"] =
        benchmark::Counter(static_cast<double>(queriesPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FishStepWorldPaths(benchmark::State& state) {
    Pond pond(SplinePath::Space::World);
    for (auto _ : state) pond.Step();
    PerQuery(state, kFish);
}
BENCHMARK(BM_FishStepWorldPaths)->Unit(benchmark::kMicrosecond);

// Local paths also compare their object's pose with the baked one on every query.
void BM_FishStepLocalPaths(benchmark::State& state) {
    Pond pond(SplinePath::Space::Local);
    for (auto _ : state) pond.Step();
    PerQuery(state, kFish);
}
BENCHMARK(BM_FishStepLocalPaths)->Unit(benchmark::kMicrosecond);

void BM_NearestOnLoop(benchmark::State& state) {
    Pond pond(SplinePath::Space::World);
    for (auto _ : state) pond.Nearest(100);
    PerQuery(state, 100);
}
BENCHMARK(BM_NearestOnLoop)->Unit(benchmark::kMicrosecond);

// A rebake, as after a Local path's object moved.
void BM_BakeEightPointLoop(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Engine engine;
    auto* path = engine.CreateObject("Path")->AddComponent<SplinePath>();
    path->SetClosed(true);
    std::vector<Vector3> points;
    for (int i = 0; i < 8; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        points.push_back({10 * std::cos(a), 0, 10 * std::sin(a)});
    }
    path->SetPoints(points);
    float x = 0.0f;
    for (auto _ : state) {
        path->GetTransform()->SetPosition(Vector3(x += 0.001f, 0, 0));
        benchmark::DoNotOptimize(path->Length());
    }
    Log::SetEchoToStderr(true);
}
BENCHMARK(BM_BakeEightPointLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
