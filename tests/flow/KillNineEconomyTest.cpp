// The real game killed with SIGKILL at random moments of a scripted play of Level 1 that buys and
// builds: three presses of the cheat key M (+100 each), the four sites paid down in their order
// (one unit per tick, the house's cutscene, the waves), fishing power bought on the workshop's
// screen. The script is recorded first from a closed-loop play in this process (the game replays
// an input script frame for frame). Each trial starts the game on a fresh store and kills it at a
// random moment of the play; the store must then be one the game could have written:
// - no unit of currency made or lost: currency + paid into sites + spent on upgrades is the
//   starting amount plus a whole number of cheat presses (a torn payment tick is off by one, a
//   torn purchase by its price);
// - no torn construction: a built site has price 0 and its successor unlocked, the crew has one
//   fisherman per built house and one more;
// - a restart on it reads every stored value without a warning;
// - nothing acknowledged was lost: what another reader saw committed just before the kill is
//   still there (the amounts paid and the states only grow).
//
// BRINHOLT_KILL_TRIALS sets the number of kills (default 12); the long form is
//   BRINHOLT_KILL_TRIALS=200 ./build/brinholt_tests --gtest_filter='KillNine*'
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "boat/Boat.h"
#include "boat/PlayerBoatController.h"
#include "economy/BoatWorkshop.h"
#include "economy/BuildingBuyer.h"
#include "economy/CurrencyManager.h"
#include "economy/UpgradeScreen.h"
#include "economy/UpgradeTable.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "flow/SceneObjectExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/TriggerEventSender.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/GameStartFixture.h"

using namespace Corvale::Brinholt;
using Platform::InputEvent;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

namespace fs = std::filesystem;

constexpr const char* kSites[4] = {"HouseSite", "IdleStallSite", "WorkshopSite", "LighthouseSite"};
constexpr const char* kUpgrade = "FishingPower";

// What the checks need to know of Level 1: its keys and prices, taken from the in-process play.
struct Economy {
    int startingCurrency = 0;
    std::string crewKey;
    std::vector<std::string> siteKeys;  // in chain order
    std::vector<int> siteCosts;
    std::vector<int> upgradeCosts;  // price of level 1, 2, ...
    double lastEventTime = 0;       // game seconds
};

// A snapshot of the store's economy keys.
struct Stored {
    bool hasCurrency = false;
    long currency = 0, crew = -1, upgrade = 0;
    std::vector<long> state, cost;  // -1: absent
};

// Reads the store as a second process would, without writing to it (no checkpoint, no schema).
bool ReadStore(const fs::path& file, const Economy& e, Stored& out) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 1000);
    std::map<std::string, long> ints;
    sqlite3_stmt* st = nullptr;
    // A store killed while it was being made may have no table yet: nothing written.
    sqlite3_stmt* probe = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", -1, &probe,
                                 nullptr) == SQLITE_OK &&
              sqlite3_step(probe) == SQLITE_ROW;
    const bool hasTable = ok && sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    ok = ok &&
         (!hasTable || sqlite3_prepare_v2(db, "SELECT key, v FROM prefs", -1, &st, nullptr) == SQLITE_OK);
    int rc = SQLITE_DONE;
    while (ok && st && (rc = sqlite3_step(st)) == SQLITE_ROW)
        if (sqlite3_column_type(st, 1) == SQLITE_INTEGER)
            ints[std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(st, 0)))] =
                static_cast<long>(sqlite3_column_int64(st, 1));
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok) return false;
    auto get = [&](const std::string& k, long def) {
        auto it = ints.find(k);
        return it == ints.end() ? def : it->second;
    };
    out = Stored{};
    out.hasCurrency = ints.count(CurrencyManager::kCurrencyKey) > 0;
    out.currency = get(CurrencyManager::kCurrencyKey, 0);
    out.crew = get(e.crewKey, -1);
    out.upgrade = get(std::string("Level1") + kUpgrade, 0);
    for (const std::string& k : e.siteKeys) {
        out.state.push_back(get(k, -1));
        out.cost.push_back(get(k + BuildingBuyer::kCostSuffix, -1));
    }
    return true;
}

// "" when `s` is a state the game writes.
std::string WhyNotWritable(const Stored& s, const Economy& e) {
    if (!s.hasCurrency) return "";  // before the level's first write
    long paid = 0, spent = 0, builtHouses = 0;
    for (size_t i = 0; i < e.siteKeys.size(); ++i) {
        const std::string site = kSites[i];
        const long cost = s.cost[i] < 0 ? e.siteCosts[i] : s.cost[i];
        paid += e.siteCosts[i] - cost;
        if (s.state[i] == 2) {
            if (cost != 0) return site + " built with " + std::to_string(cost) + " still to pay";
            if (i + 1 < e.siteKeys.size() && s.state[i + 1] < 1)
                return site + " built but " + kSites[i + 1] + " still locked";
            builtHouses += i == 0;
        } else if (i > 0 && s.state[i] < 1 && cost != e.siteCosts[i]) {
            return site + " locked but paid into";
        }
    }
    for (long level = 1; level <= s.upgrade; ++level) spent += e.upgradeCosts[static_cast<size_t>(level - 1)];
    const long earned = s.currency + paid + spent - e.startingCurrency;
    if (earned < 0 || earned % 100 != 0)
        return "currency " + std::to_string(s.currency) + ", paid into sites " + std::to_string(paid) +
               ", spent on upgrades " + std::to_string(spent) + ": " + std::to_string(earned) +
               " earned, not a whole number of cheat presses";
    if (s.crew >= 0 && s.crew != 1 + builtHouses)
        return "crew " + std::to_string(s.crew) + " with " + std::to_string(builtHouses) + " house(s) built";
    return "";
}

// How far the play got: only grows while the game runs.
long Progress(const Stored& s, const Economy& e) {
    long p = s.upgrade * 1000;
    for (size_t i = 0; i < e.siteKeys.size(); ++i)
        p += (e.siteCosts[i] - (s.cost[i] < 0 ? e.siteCosts[i] : s.cost[i])) +
             10000 * std::max(0L, s.state[i]);
    return p;
}

// Level 1 from the real start-up, played closed-loop; every event is written to the script with
// the game time of the frame that applied it.
class EconomyScript : public Testing::GameStartFixture {
public:
    void Record(const fs::path& path, Economy& e) {
        out.open(path);
        Platform::Screen::SetSize(1280, 720);
        engine->AddSystem(&ui);
        Start();
        ASSERT_FALSE(HasFatalFailure());
        Step({InputEvent::TouchDown(0.3, 0.5)});
        Step({InputEvent::TouchMove(0.45, 0.5)});
        Step({InputEvent::TouchMove(0.6, 0.5)});
        Step({InputEvent::TouchUp(0.6, 0.5)});
        ASSERT_FALSE(LevelManager::GameIsPaused());
        e.startingCurrency = CurrencyManager::Currency();
        e.crewKey =
            "Level1" +
            SceneObjectExtensions::GetUniqueID(engine->FindFirstObjectOfType<Fishermen>()->GetSceneObject()) +
            "_CurrentFishermen";
        for (const char* name : kSites) {
            e.siteKeys.push_back("Level1" +
                                 SceneObjectExtensions::GetUniqueID(ObjectAt(std::string("Sites/") + name)));
            e.siteCosts.push_back(Site(name)->BuildingCost());
        }
        const UpgradeData* kind = LevelManager::UpgradeTable()->GetUpgradeData(kUpgrade);
        for (int level = 1; level <= 4; ++level)
            e.upgradeCosts.push_back(static_cast<int>(std::trunc(kind->GetUpgrade(level).Cost)));
        // Only the cheat key earns on this play: no sale, no coin.
        CurrencyManager::OnCurrencyUpdate.JoinFunction(this, [this, &e](int before, int after) {
            const int d = after - before;
            if (d != 0 && d != 100 && d != -1 && d != -e.upgradeCosts[0]) strayChanges.push_back(d);
        });
        for (int i = 0; i < 3; ++i) {
            Step({InputEvent::KeyDown("M")});
            Step({InputEvent::KeyUp("M")});
        }
        ASSERT_TRUE(BuildSite("HouseSite"));
        ASSERT_TRUE(BuildSite("IdleStallSite"));
        ASSERT_TRUE(BuildSite("WorkshopSite"));
        BuyUpgrade();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(BuildSite("LighthouseSite"));
        for (int i = 0; i < 60; ++i) Step();
        e.lastEventTime = Platform::Time::GameTime();
        CurrencyManager::OnCurrencyUpdate.LeaveFunction(this);
        engine->RemoveSystem(&ui);
        EXPECT_TRUE(LevelManager::GameIsWon());
        EXPECT_TRUE(strayChanges.empty())
            << "the play earned by something else than the cheat key, e.g. " << strayChanges[0];
    }
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }

private:
    BuildingBuyer* Site(const std::string& name) const {
        return ObjectAt("Sites/" + name)->GetComponent<BuildingBuyer>();
    }
    Vector3 BoatPosition() const { return PlayerBoatController::Transform()->Position(); }
    static float Flat(Vector3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

    void Step(std::vector<InputEvent> events = {}) {
        for (auto& e : events) Send(e);
        Frames(1);
        for (auto& e : events) {
            char line[160];
            const double t = Platform::Time::GameTime();
            switch (e.type) {
                case Platform::InputEventType::KeyDown:
                case Platform::InputEventType::KeyUp:
                    std::snprintf(line, sizeof line, "{\"t\": %.9g, \"type\": \"%s\", \"key\": \"%s\"}\n", t,
                                  e.type == Platform::InputEventType::KeyDown ? "key_down" : "key_up",
                                  e.key.c_str());
                    break;
                default: {
                    const char* type = e.type == Platform::InputEventType::Joystick    ? "joystick"
                                       : e.type == Platform::InputEventType::TouchDown ? "touch_down"
                                       : e.type == Platform::InputEventType::TouchMove ? "touch_move"
                                       : e.type == Platform::InputEventType::TouchUp   ? "touch_up"
                                       : e.type == Platform::InputEventType::MouseDown ? "mouse_down"
                                                                                       : "mouse_up";
                    std::snprintf(line, sizeof line,
                                  "{\"t\": %.9g, \"type\": \"%s\", \"x\": %.9g, \"y\": %.9g}\n", t, type, e.x,
                                  e.y);
                }
            }
            out << line;
        }
    }
    void Stick(float x, float y) {
        if (x == stickX && y == stickY) return Step();
        stickX = x, stickY = y;
        Step({InputEvent::Joystick(x, y)});
    }
    // One frame toward `target`, letting go once the boat would coast the rest; true within `radius`.
    bool SteerToward(Vector3 target, float radius) {
        const Vector3 d = target - BoatPosition();
        const float distance = Flat(d);
        Boat* boat = engine->FindFirstObjectOfType<Boat>();
        const float speed = boat ? boat->CurrentBoatSpeed() : 0.0f;
        if (distance < radius || distance < speed * 0.7f) {
            Stick(0, 0);
            return distance < radius;
        }
        Stick(d.x / distance, d.z / distance);
        return false;
    }
    bool BuildSite(const std::string& name) {
        BuildingBuyer* site = Site(name);
        const Vector3 zone = ObjectAt("Sites/" + name + "/BuyZone")->GetTransform()->Position();
        for (int i = 0; i < 60 * 60; ++i) {
            if (site->State() == BuildingState::Built &&
                (!LevelManager::GameIsPaused() || LevelManager::GameIsWon()))
                return true;
            if (PlayerBoatController::Instance()->InsideCutscene() || LevelManager::GameIsPaused() ||
                site->CurrentCost() == 0)
                Stick(0, 0);
            else
                SteerToward(zone, 1.0f);
        }
        return false;
    }
    void BuyUpgrade() {
        BoatWorkshop* workshop = engine->FindFirstObjectOfType<BoatWorkshop>();
        const Vector3 circle = workshop->InteractionCircle()->GetTransform()->Position();
        for (int i = 0; i < 60 * 60 && !SteerToward(circle, 2.0f); ++i) {
        }
        for (int i = 0; i < 90; ++i) Stick(0, 0);
        const UpgradeScreen::UpgradeUI* row = nullptr;
        for (const auto& r : engine->FindFirstObjectOfType<UpgradeScreen>()->Rows())
            if (r.UpgradeName == kUpgrade) row = &r;
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->BuyButton->GetSceneObject()->ActiveInHierarchy())
            << "the workshop's screen shows the row buyable";
        Platform::Vector2 lo, hi;
        row->BuyButton->GetSceneObject()->GetComponent<Platform::RectTransform>()->PixelBounds(lo, hi);
        const double x = (lo.x + hi.x) * 0.5 / Platform::Screen::Width(),
                     y = (lo.y + hi.y) * 0.5 / Platform::Screen::Height();
        Step({InputEvent::MouseDown(x, y)});
        Step({InputEvent::MouseUp(x, y)});
        Step();
        ASSERT_EQ(PlayerBoatController::GetUpgradeLevel(kUpgrade), 1);
    }

    Platform::UiSystem ui;
    std::ofstream out;
    float stickX = 2, stickY = 2;
    std::vector<int> strayChanges;
};

class KillNineEconomy : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brinholt-kill9-economy-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    pid_t Start(const char* frames, const fs::path& log, bool withScript = true) {
        const pid_t pid = fork();
        if (pid == 0) {
            freopen(log.c_str(), "w", stderr);
            freopen("/dev/null", "w", stdout);
            setenv("XDG_CACHE_HOME", dir.c_str(), 1);
            const std::string script = (dir / "economy.jsonl").string(),
                              prefs = (dir / "prefs.sqlite3").string(),
                              analytics = (dir / "analytics.jsonl").string();
            if (withScript)
                execl(BRINHOLT_EXECUTABLE, BRINHOLT_EXECUTABLE, "--headless", "--debug-keys", "--log-file",
                      "none", "--seed", "7", "--frames", frames, "--input", script.c_str(), "--prefs",
                      prefs.c_str(), "--analytics", analytics.c_str(), static_cast<char*>(nullptr));
            else
                execl(BRINHOLT_EXECUTABLE, BRINHOLT_EXECUTABLE, "--headless", "--log-file", "none",
                      "--frames", frames, "--prefs", prefs.c_str(), "--analytics", analytics.c_str(),
                      static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Fresh() {
        for (const char* f : {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm", "analytics.jsonl"})
            fs::remove(dir / f);
    }
    fs::path dir;
};

}  // namespace

TEST_F(KillNineEconomy, EveryKillDuringBuyingAndBuildingLeavesAWholeStoreWithEveryAcknowledgedWrite) {
    const char* env = std::getenv("BRINHOLT_KILL_TRIALS");
    const int trials = env && std::atoi(env) > 0 ? std::atoi(env) : 12;
    Economy e;
    {
        EconomyScript play;
        play.Begin();
        if (!HasFatalFailure()) play.Record(dir / "economy.jsonl", e);
        play.End();
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(e.siteKeys.size(), 4u);

    // The whole play, uninterrupted, up to its last event and a second more: it must end built and
    // bought, as in this process. Its length decides where the kills land.
    const std::string frames = std::to_string(static_cast<int>(e.lastEventTime * 60.0) + 60);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start(frames.c_str(), dir / "game.log")), 0) << Read(dir / "game.log");
    const auto runLength = std::chrono::steady_clock::now() - begin;
    Stored end;
    ASSERT_TRUE(ReadStore(dir / "prefs.sqlite3", e, end));
    ASSERT_EQ(end.state[3], 2) << "the replayed play did not build the lighthouse\n"
                               << Read(dir / "game.log");
    ASSERT_EQ(end.upgrade, 1);
    ASSERT_EQ(WhyNotWritable(end, e), "");

    std::mt19937 rng(std::random_device{}());
    const long maxMicros = std::chrono::duration_cast<std::chrono::microseconds>(runLength).count();
    int killedMidRun = 0, duringPayment = 0, paidNotBuilt = 0;
    std::map<int, int> builtAtKill;  // sites built (+5 once the upgrade is bought) -> kills
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("kill " + std::to_string(trial));
        Fresh();
        const pid_t pid = Start("1000000", dir / "game.log");
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % static_cast<unsigned long>(maxMicros)));
        // What a second reader finds committed while the game runs: acknowledged writes.
        Stored seen;
        const bool peeked = fs::exists(dir / "prefs.sqlite3") && ReadStore(dir / "prefs.sqlite3", e, seen);
        kill(pid, SIGKILL);
        killedMidRun += WIFSIGNALED(Wait(pid));
        if (peeked) {
            ASSERT_EQ(WhyNotWritable(seen, e), "") << "torn state seen while the game ran";
        }

        Stored after;
        if (!fs::exists(dir / "prefs.sqlite3")) continue;  // killed before the store was made
        ASSERT_TRUE(ReadStore(dir / "prefs.sqlite3", e, after));
        ASSERT_EQ(WhyNotWritable(after, e), "") << "torn or impossible store";
        if (peeked) {
            ASSERT_GE(Progress(after, e), Progress(seen, e)) << "an acknowledged write was lost";
        }
        int built = 0;
        for (size_t i = 0; i < after.cost.size(); ++i) {
            duringPayment += after.cost[i] > 0 && after.cost[i] < e.siteCosts[i];
            paidNotBuilt += after.cost[i] == 0 && after.state[i] != 2;
            built += after.state[i] == 2;
        }
        ++builtAtKill[built + (after.upgrade > 0 ? 5 : 0)];

        // A restart reads every stored value as sound: not one warning.
        ASSERT_EQ(Wait(Start("90", dir / "restart.log", false)), 0) << Read(dir / "restart.log");
        const std::string restart = Read(dir / "restart.log");
        EXPECT_EQ(restart.find("[warning]"), std::string::npos) << restart;
        EXPECT_EQ(restart.find("[error]"), std::string::npos) << restart;
    }
    EXPECT_GE(killedMidRun, trials * 3 / 4);
    std::printf(
        "[ kill -9 ] %d kills (%d mid-run) of a %.1f s buying and building play: %d inside a site's payment, "
        "%d paid but not"
        " built; kills by sites built:",
        trials, killedMidRun, std::chrono::duration<double>(runLength).count(), duringPayment, paidNotBuilt);
    for (auto [k, n] : builtAtKill) std::printf(" %d%s:%d", k % 5, k >= 5 ? "+upgrade" : "", n);
    std::printf("\n");
}
