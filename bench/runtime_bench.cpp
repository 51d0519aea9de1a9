// The runtime's own overhead: event raises, per-frame updates, timed moves.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StaticEvent.h"
#include "utils/GenericCoroutines.h"

using namespace Platform;

namespace {

struct Listener {
    int sum = 0;
    void HandleValue(int v) { sum += v; }
};

struct VirtualBase {
    virtual ~VirtualBase() = default;
    virtual void HandleValue(int v) = 0;
};
struct VirtualListener : VirtualBase {
    int sum = 0;
    void HandleValue(int v) override { sum += v; }
};

void BM_EventRaise(benchmark::State& state) {
    StaticEvent<int> e;
    // Sized once and never grown, because the event is given the address of each element and a
    // reallocation would leave those pointers dangling.
    std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
    for (auto& l : listeners) e.Join<&Listener::HandleValue>(&l);
    for (auto _ : state) {
        // The subscriber check is part of the measured cost.
        if (e.HasSubscribers()) e.Raise(1);
        // Makes the compiler treat the sums as read, so it cannot merge or drop the additions
        // across iterations.
        benchmark::ClobberMemory();
    }
    // Items are single handler calls, not raises: 10 listeners over 1,000 iterations count as
    // 10,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The listeners are destroyed before the event, which was declared first, so they leave while
    // their addresses are still valid.
    for (auto& l : listeners) e.Leave<&Listener::HandleValue>(&l);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(10)->Arg(1000);

// The yardstick: the same calls through a virtual function.
void BM_VirtualCall(benchmark::State& state) {
    // Each listener is a heap object of its own, reached through a base pointer, whereas the
    // event's listeners lie side by side in one vector.
    std::vector<std::unique_ptr<VirtualBase>> listeners;
    for (int i = 0; i < state.range(0); ++i) listeners.push_back(std::make_unique<VirtualListener>());
    for (auto _ : state) {
        for (auto& l : listeners) l->HandleValue(1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VirtualCall)->Arg(1)->Arg(10)->Arg(1000);

class Spinner : public Component {
public:
    float angle = 0;

protected:
    void OnUpdate() override { angle += 1.0f; }
};

class Idle : public Component {};

void BM_FrameWithUpdates(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Engine engine;
    engine.CreateScene("Bench");
    for (int i = 0; i < state.range(0); ++i) engine.CreateObject("S")->AddComponent<Spinner>();
    for (int i = 0; i < 1000; ++i) engine.CreateObject("I")->AddComponent<Idle>();  // must cost nothing
    // Work that falls only on the first frames is done before the timing starts.
    engine.RunFrames(2);
    for (auto _ : state) engine.RunFrame();
    // Only the spinners count as items; any cost of the idle objects would show up as a higher
    // time per spinner.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The inverted rate is time per component, in seconds with an SI prefix: a 20 us frame over
    // 10,000 spinners shows as 2n.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(10000);

class MoveOwner : public Component {};

void BM_FrameWithTimedMoves(benchmark::State& state) {
    using CorvaleResources::CorvaleUtils::GenericCoroutines;
    Log::SetEchoToStderr(false);
    Engine engine;
    engine.CreateScene("Bench");
    auto* owner = engine.CreateObject("Owner")->AddComponent<MoveOwner>();
    Transform* target = engine.CreateObject("Target")->GetTransform();
    target->SetPosition({100, 0, 0});
    std::vector<Transform*> movers;
    for (int i = 0; i < state.range(0); ++i) movers.push_back(engine.CreateObject("M")->GetTransform());
    auto restart = [&] {
        for (Transform* m : movers) {
            m->SetPosition({0, 0, 0});
            // The huge duration keeps every move active, so each frame advances the same number of
            // them.
            GenericCoroutines::MoveTo(m, 1e6f, target, nullptr, owner);  // never finishes in the run
        }
    };
    // Called once, ahead of the loop, so starting the moves is not timed.
    restart();
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTimedMoves)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
