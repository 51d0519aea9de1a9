// Throughput of the preferences store on a real file: committed writes (each its own WAL
// transaction, no fsync), overwrites of one key, reads, and a full Flush. Rates are per wall-clock
// second: the write cost is mostly waiting on write() calls, not CPU.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PreferencesStore.h"

using Platform::PreferencesStore;

namespace {

// A store in a fresh directory under /tmp, deleted afterwards.
struct ScratchStore {
    std::string dir;
    std::unique_ptr<PreferencesStore> store;
    ScratchStore() {
        char name[] = "/tmp/brinholt-prefs-bench-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        store = PreferencesStore::Open(dir + "/prefs.sqlite3");
    }
    ~ScratchStore() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::vector<std::string> Keys(size_t n) {
    std::vector<std::string> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) keys.push_back("settings.key." + std::to_string(i));
    return keys;
}

void BM_SetIntDistinctKeys(benchmark::State& state) {
    ScratchStore s;
    auto keys = Keys(200000);
    size_t i = 0;
    for (auto _ : state) {
        // Past the prepared keys the writes become overwrites; the bench stops well before.
        s.store->SetInt(keys[i % keys.size()], static_cast<int>(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntDistinctKeys)->UseRealTime();

void BM_SetIntSameKey(benchmark::State& state) {
    ScratchStore s;
    int i = 0;
    for (auto _ : state) s.store->SetInt("audio.volume", ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntSameKey)->UseRealTime();

void BM_SetStringSameKey(benchmark::State& state) {
    ScratchStore s;
    std::string value(64, 'v');
    int i = 0;
    for (auto _ : state) {
        value[0] = static_cast<char>('a' + ++i % 26);  // a changed value, as the int benches
        s.store->SetString("player.name", value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetStringSameKey)->UseRealTime();

// Writing the value a key already has: SQLite leaves the page clean, so the commit writes nothing.
void BM_SetIntUnchangedValue(benchmark::State& state) {
    ScratchStore s;
    for (auto _ : state) s.store->SetInt("audio.volume", 7);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntUnchangedValue)->UseRealTime();

// Reads from a store of 10,000 keys, flushed so the reads hit the database file.
void BM_GetIntHit(benchmark::State& state) {
    ScratchStore s;
    auto keys = Keys(10000);
    for (size_t k = 0; k < keys.size(); ++k) s.store->SetInt(keys[k], static_cast<int>(k));
    s.store->Flush();
    size_t i = 0;
    long long sum = 0;
    for (auto _ : state) sum += s.store->GetInt(keys[i++ % keys.size()]);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntHit)->UseRealTime();

void BM_GetIntMiss(benchmark::State& state) {
    ScratchStore s;
    for (auto _ : state) benchmark::DoNotOptimize(s.store->GetInt("absent.key", -1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntMiss)->UseRealTime();

// One Flush after 100 distinct writes: what the game pays on going to the background.
void BM_FlushAfter100Writes(benchmark::State& state) {
    ScratchStore s;
    auto keys = Keys(100);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (const auto& k : keys) s.store->SetInt(k, round);
        state.ResumeTiming();
        s.store->Flush();
    }
}
BENCHMARK(BM_FlushAfter100Writes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
