// The real game, killed with SIGKILL at random moments of a scripted run that wins level after
// level (F5 with --debug-keys, then Return on the win screen's next button), and started again on
// the same store after each kill. After every kill the store must be one the game could have
// written (the progress keys of some number of whole steps from a first run, never part of a
// step) and must hold every step the game had acknowledged: a step's analytics line ("Loaded
// level: N") is written only after the step is committed.
//
// BRINHOLT_KILL_TRIALS sets the number of kills (default 25); the long form is
//   BRINHOLT_KILL_TRIALS=200 ./build/brinholt_tests --gtest_filter='KillNine.*'
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "GameTypes.h"
#include "flow/ChapterDB.h"
#include "platform/core/Assets.h"
#include "platform/core/PreferencesStore.h"
#include "support/EngineFixture.h"

using Corvale::Brinholt::MultisceneLevelManagement::ChapterDB;
using Platform::PreferencesStore;

namespace {

namespace fs = std::filesystem;

struct Progress {
    bool any = false;  // false: a fresh store, nothing written yet
    int chapter = -1, slot = -1, fake = -1;
    std::string last;
    bool hasLast = false;
};

Progress Read(PreferencesStore& store) {
    Progress p;
    p.any = store.HasKey("FakeLevel") || store.HasKey("CurrentChapter") ||
            store.HasKey("CurrentChapterLevel") || store.HasKey("LastLevel");
    p.chapter = store.GetInt("CurrentChapter", -1);
    p.slot = store.GetInt("CurrentChapterLevel", -1);
    p.fake = store.GetInt("FakeLevel", -1);
    p.hasLast = store.HasKey("LastLevel");
    p.last = store.GetString("LastLevel");
    return p;
}

// "" when `p` is a state the game writes: nothing, or the first-run keys and then k whole steps
// (FakeLevel 1 + k) of the chapter table, with the scene of the slot reached (a pool level for an
// empty slot).
std::string WhyNotWritable(const Progress& p, const ChapterDB& table) {
    if (!p.any) return "";
    if (p.fake < 1) return "FakeLevel " + std::to_string(p.fake) + " with other progress keys present";
    ChapterDB::Place place{0, 0, false};
    for (int step = 1; step < p.fake; ++step) place = table.Next(place);
    const std::string at = " after " + std::to_string(p.fake - 1) + " steps";
    if (p.chapter != place.chapter || p.slot != place.slot)
        return "chapter " + std::to_string(p.chapter) + " slot " + std::to_string(p.slot) +
               " where the table gives " + std::to_string(place.chapter) + "/" + std::to_string(place.slot) +
               at;
    if (p.fake == 1) return p.hasLast ? "LastLevel '" + p.last + "' before any step" : "";
    const std::string& scene =
        table.ChapterAt(place).ChapterSlots[static_cast<size_t>(place.slot)].LevelScene;
    const auto& pool = table.RandomLevelsPool;
    const bool fits =
        scene.empty() ? std::find(pool.begin(), pool.end(), p.last) != pool.end() : p.last == scene;
    return fits ? "" : "LastLevel '" + p.last + "' for the slot of '" + scene + "'" + at;
}

// The highest fake level the game reported as loaded: every such step was committed before.
int AcknowledgedFakeLevel(const fs::path& analytics) {
    int best = -1;
    std::ifstream in(analytics);
    for (std::string line; std::getline(in, line);) {
        // The last line may be cut by the kill.
        auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) continue;
        const std::string name = j["name"].get<std::string>();
        const std::string prefix = "Loaded level: ";
        if (name.rfind(prefix, 0) == 0) best = std::max(best, std::atoi(name.c_str() + prefix.size()));
    }
    return best;
}

// Wins a level every half second of game time, for two minutes of it.
void WriteAdvancingScript(const fs::path& path) {
    std::ofstream out(path);
    char line[128];
    for (int i = 0; i < 240; ++i) {
        const double t = 0.5 + 0.5 * i;
        const struct {
            double dt;
            const char* type;
            const char* key;
        } events[] = {{0, "key_down", "F5"},
                      {0.05, "key_up", "F5"},
                      {0.25, "key_down", "Return"},
                      {0.3, "key_up", "Return"}};
        for (auto& e : events) {
            std::snprintf(line, sizeof line, "{\"t\": %.3f, \"type\": \"%s\", \"key\": \"%s\"}\n", t + e.dt,
                          e.type, e.key);
            out << line;
        }
    }
}

class KillNine : public ::testing::Test {
protected:
    void SetUp() override {
        Corvale::Brinholt::GameTypes::RegisterAll();
        Platform::Assets::SetRoot(BRINHOLT_ASSET_DIR);
        dir = fs::temp_directory_path() / ("brinholt-kill9-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        Platform::Assets::Clear();
        Platform::Assets::SetRoot(BRINHOLT_TEST_ASSET_DIR);
    }
    // Starts the game on the store for `frames` frames; returns its process id.
    pid_t Start(const char* frames) {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string out = (dir / "game.log").string();
            freopen(out.c_str(), "a", stderr);
            freopen("/dev/null", "w", stdout);
            setenv("XDG_CACHE_HOME", dir.c_str(), 1);
            execl(BRINHOLT_EXECUTABLE, BRINHOLT_EXECUTABLE, "--headless", "--debug-keys", "--log-file",
                  "none", "--seed", "7", "--frames", frames, "--input", (dir / "advance.jsonl").c_str(),
                  "--prefs", (dir / "prefs.sqlite3").c_str(), "--analytics",
                  (dir / "analytics.jsonl").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    fs::path dir;
};

}  // namespace

TEST_F(KillNine, EveryKillLeavesAStoreTheGameCouldHaveWrittenWithEveryAcknowledgedStep) {
    const char* env = std::getenv("BRINHOLT_KILL_TRIALS");
    const int trials = env && std::atoi(env) > 0 ? std::atoi(env) : 25;
    const ChapterDB* table = Platform::Assets::Load<ChapterDB>("Chapters");
    WriteAdvancingScript(dir / "advance.jsonl");

    // How long one uninterrupted run takes here decides where the kills land.
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = Start("7000");  // the script's two minutes of game time, and a little more
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the scripted run fails on its own";
    const auto runLength = std::chrono::steady_clock::now() - begin;
    const int advanced = AcknowledgedFakeLevel(dir / "analytics.jsonl");
    ASSERT_GT(advanced, 20) << "the script should win many levels";
    fs::remove(dir / "prefs.sqlite3");
    fs::remove(dir / "analytics.jsonl");

    std::mt19937 rng(std::random_device{}());
    const long maxMicros = std::chrono::duration_cast<std::chrono::microseconds>(runLength).count();
    int killedMidRun = 0, highest = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("kill " + std::to_string(trial));
        // Far longer than the script: the kill always finds the game running.
        pid = Start("1000000");
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % static_cast<unsigned long>(maxMicros)));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        killedMidRun += WIFSIGNALED(status);

        Testing::LogCapture log;
        auto store = PreferencesStore::Open((dir / "prefs.sqlite3").string());
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_EQ(log.Count(Platform::LogLevel::Error) + log.Count(Platform::LogLevel::Warning), 0)
            << log.All();
        const Progress p = Read(*store);
        const std::string why = WhyNotWritable(p, *table);
        ASSERT_EQ(why, "") << "torn or impossible progress";
        EXPECT_FALSE(store->HasKey("SceneLoadProblem"));
        const int acknowledged = AcknowledgedFakeLevel(dir / "analytics.jsonl");
        ASSERT_GE(p.fake, acknowledged) << "an acknowledged step was lost";
        highest = std::max(highest, p.fake);
    }
    // The kills landed while the game ran, and the progress went on across restarts.
    EXPECT_GE(killedMidRun, trials * 3 / 4);
    EXPECT_GT(highest, 3);
    std::printf("[ kill -9 ] %d kills (%d mid-run), progress reached fake level %d\n", trials, killedMidRun,
                highest);
}
