// Windowed start-up of the game as a player starts it: from starting the process to the end of its
// first drawn frame (the game prints "first frame" after it, with --report-first-frame), under an
// X server. Warm: the per-user cache folder kept from a run before (shader binaries, the driver's
// shader cache); cold: an empty one for every run. Reports the median, the fastest and the slowest
// of nine runs each. Uses $DISPLAY if set, or starts an Xvfb of its own for the length of the run.
// $BRINHOLT_GAME names another build of the game to start instead of the one built beside it.
//
// An X server whose last client leaves resets itself (its keyboard maps compiled again and more),
// and a client that connects meanwhile waits it out: about 45 ms of each start under Xvfb. A
// player's server has other clients and never does this, so the bench's own server runs with
// -noreset, and runs are a quarter of a second apart for a server given in $DISPLAY.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/VirtualDisplay.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 9;

const Testing::VirtualDisplay& Display() {
    static const Testing::VirtualDisplay display;
    return display;
}

// Milliseconds from starting the game to its "first frame" line; negative if it never came.
double StartOnce(const fs::path& cacheDir, const fs::path& scratch) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("XDG_CACHE_HOME=", 0) == 0 ||
            v.rfind("XDG_DATA_HOME=", 0) == 0 || v.rfind("HOME=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("DISPLAY=" + Display().Name());
    env.push_back("XDG_CACHE_HOME=" + cacheDir.string());
    env.push_back("XDG_DATA_HOME=" + (scratch / "data").string());
    env.push_back("HOME=" + scratch.string());
    // $BRINHOLT_GAME starts another build of the game under the same bench, for turns with it.
    const char* game = std::getenv("BRINHOLT_GAME");
    std::vector<std::string> args = {game && *game ? game : BRINHOLT_EXECUTABLE,
                                     "--frames",
                                     "1",
                                     "--report-first-frame",
                                     "--prefs",
                                     (scratch / "prefs.db").string(),
                                     "--analytics",
                                     (scratch / "analytics.jsonl").string()};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string errors = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double ms = -1;
    if (spawned == 0) {
        std::string seen;
        char buf[256];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0) {
            seen.append(buf, static_cast<size_t>(n));
            if (seen.find("first frame\n") != std::string::npos) {
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                         .count();
                break;
            }
        }
        // Let it finish its one frame and quit on its own.
        while (read(out[0], buf, sizeof buf) > 0) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (ms < 0) {
            std::ifstream in(errors);
            std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::fprintf(stderr, "the game (exit status %d, DISPLAY=%s) said:\n%s\n", status,
                         Display().Name().c_str(), said.c_str());
        }
    }
    close(out[0]);
    return ms;
}

void Report(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty() || *std::min_element(ms.begin(), ms.end()) < 0) {
        state.SkipWithError("the game did not report its first frame (no X server? see $DISPLAY)");
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["fastest_ms"] = ms.front();
    state.counters["slowest_ms"] = ms.back();
}

fs::path TempDir(const char* what) {
    std::string pattern =
        (fs::temp_directory_path() / (std::string("brinholt_startup_") + what + "_XXXXXX")).string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

void BM_StartupWarm(benchmark::State& state) {
    const fs::path scratch = TempDir("warm");
    std::vector<double> ms;
    for (auto _ : state) {
        StartOnce(scratch / "cache", scratch);  // fills the cache
        for (int i = 0; i < kRuns; ++i) ms.push_back(StartOnce(scratch / "cache", scratch));
    }
    Report(state, ms);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

void BM_StartupCold(benchmark::State& state) {
    const fs::path scratch = TempDir("cold");
    std::vector<double> ms;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) {
            const fs::path cache = scratch / ("cache" + std::to_string(i));
            ms.push_back(StartOnce(cache, scratch));
        }
    Report(state, ms);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

}  // namespace

BENCHMARK(BM_StartupWarm)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupCold)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
