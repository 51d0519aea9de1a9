#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "flow/FlowTestSupport.h"
#include "flow/SaveSystem.h"
#include "platform/app/Application.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/Random.h"

using namespace Platform;
using namespace FlowTesting;

namespace {

using Strings = std::vector<std::string>;

const Strings kPool = {"FlowLevelE", "FlowLevelF", "FlowLevelG"};

struct Keys {
    int chapter, slot, fake;
    std::string last;
    bool operator==(const Keys&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Keys& k) {
    return os << "(c" << k.chapter << " s" << k.slot << " fake" << k.fake << " last'" << k.last << "')";
}
Keys StoredKeys() {
    return {GameManager::CurrentChapter(), GameManager::CurrentChapterLevel(), GameManager::FakeLevel(),
            GameManager::LastLevel()};
}
void Store(const Keys& k) {
    if (k.chapter != GameManager::NotFound) Preferences::SetInt("CurrentChapter", k.chapter);
    if (k.slot != GameManager::NotFound) Preferences::SetInt("CurrentChapterLevel", k.slot);
    if (k.fake != GameManager::NotFound) Preferences::SetInt("FakeLevel", k.fake);
    if (!k.last.empty()) Preferences::SetString("LastLevel", k.last);
}

class Progression : public FlowFixture {
protected:
    EventLog events;
    Testing::LogCapture log;
};

}  // namespace

TEST_F(Progression, FirstRunStoresTheFirstRunKeysAndLoadsTheFirstSlot) {
    StartGame();
    EXPECT_EQ(StoredKeys(), (Keys{0, 0, 1, ""}));
    EXPECT_FALSE(Preferences::HasKey("LastLevel"));
    EXPECT_EQ(ActiveSceneName(), "FlowLevelA");
    EXPECT_EQ(engine->SceneCount(), 1);  // the game scene was replaced; its GameManager survived
    EXPECT_TRUE(GameManager::IsInstanced());
    EXPECT_EQ(events.Take(), (Strings{"Initialization", "LoadingScene:FlowLevelA:1"}));
    EXPECT_TRUE(GameManager::IsTutorialLevel());
    ASSERT_NE(GameManager::CurrentLevelInfo(), nullptr);
    EXPECT_EQ(GameManager::CurrentLevelInfo()->LevelScene, "FlowLevelA");
}

// One next-level step per row, from a first run, into and around the looping chapter. "*" is a
// level drawn from the pool.
TEST_F(Progression, NextLevelWalksTheChaptersIntoTheLoopingChapter) {
    struct Step {
        int chapter, slot;
        bool randomizing;
        std::string scene;
        std::string debugPrefix;
    };
    const std::vector<Step> steps = {
        {0, 1, false, "FlowLevelB", "1-0 (FlowLevelB)"},
        {1, 0, false, "FlowLevelC", "0-1 (FlowLevelC)"},
        {1, 1, false, "*", "1-1 ("},
        {2, 0, true, "*", "Random-2 ("},  // last slot of the last chapter: into the loop
        {2, 1, true, "FlowLevelD", "Random-2 (FlowLevelD)"},
        {2, 2, true, "*", "Random-2 ("},
        {2, 0, true, "*", "Random-2 ("},  // the loop starts over; the chapter index stays
        {2, 1, true, "FlowLevelD", "Random-2 (FlowLevelD)"},
    };
    StartGame();
    events.Take();
    int fake = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE("step to c" + std::to_string(step.chapter) + " s" + std::to_string(step.slot));
        const std::string previous = ActiveSceneName();
        log.lines.clear();
        GameManager::LoadNextLevel();
        ++fake;
        const std::string scene = GameManager::LastLevel();
        if (step.scene == "*") {
            EXPECT_NE(std::find(kPool.begin(), kPool.end(), scene), kPool.end()) << scene;
            EXPECT_NE(scene, previous);  // the level just left is never drawn again at once
        } else {
            EXPECT_EQ(scene, step.scene);
        }
        EXPECT_EQ(StoredKeys(), (Keys{step.chapter, step.slot, fake, scene}));
        EXPECT_EQ(GameManager::Randomizing(), step.randomizing);
        // Announced with the new fake level before the load, which happens at the frame's end.
        EXPECT_EQ(events.Take(), (Strings{"LoadingScene:" + scene + ":" + std::to_string(fake)}));
        EXPECT_EQ(ActiveSceneName(), previous);
        EXPECT_TRUE(log.Contains(step.debugPrefix)) << log.All();
        EXPECT_TRUE(log.Contains("(Fake Level " + std::to_string(fake) + ") being loaded")) << log.All();
        Frames(1);
        EXPECT_EQ(ActiveSceneName(), scene);
        EXPECT_FALSE(GameManager::IsTutorialLevel());
    }
    EXPECT_EQ(engine->FindObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(Progression, DebugLineNamesSlotThenChapter) {
    Store({0, 1, 4, "FlowLevelB"});
    StartGame();
    GameManager::LoadNextLevel();
    EXPECT_TRUE(log.Contains("0-1 (FlowLevelC)(Fake Level 5) being loaded")) << log.All();
}

// Start-up with stored progress: which level loads and what the keys are afterwards.
TEST_F(Progression, StartUpResumesOrRestartsFromTheStoredKeys) {
    struct Case {
        const char* name;
        Keys stored;
        std::string loads;
        Keys after;
        bool randomizing;
    };
    const std::vector<Case> cases = {
        {"mid-game resumes exactly LastLevel",
         {1, 1, 4, "FlowLevelF"},
         "FlowLevelF",
         {1, 1, 4, "FlowLevelF"},
         false},
        {"in the loop derives randomizing",
         {2, 0, 7, "FlowLevelG"},
         "FlowLevelG",
         {2, 0, 7, "FlowLevelG"},
         true},
        {"no LastLevel yet restarts slot 0, keeping FakeLevel",
         {0, 0, 3, ""},
         "FlowLevelA",
         {0, 0, 3, ""},
         false},
        {"incomplete progress is a first run",
         {-1, 1, 5, "FlowLevelB"},
         "FlowLevelA",
         {0, 0, 5, "FlowLevelB"},
         false},
        {"a damaged negative index is a first run",
         {-4, 0, 2, "FlowLevelB"},
         "FlowLevelA",
         {0, 0, 2, "FlowLevelB"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        Preferences::DeleteAll();
        EngineOptions o;
        o.assetDir = BRINHOLT_TEST_ASSET_DIR;
        engine = std::make_unique<Engine>(o);
        engine->SetBuildList(FlowBuildList());
        Store(c.stored);
        StartGame();
        EXPECT_EQ(ActiveSceneName(), c.loads);
        EXPECT_EQ(StoredKeys(), c.after);
        EXPECT_EQ(GameManager::Randomizing(), c.randomizing);
    }
}

TEST_F(Progression, MoreChaptersThanWhenTheLoopWasReachedContinueInTheAuthoredChapter) {
    // Stored while the table had one chapter (c = 1 = its count); the table now holds two.
    Store({1, 0, 6, "FlowLevelE"});
    StartGame();
    EXPECT_FALSE(GameManager::Randomizing());
    GameManager::LoadNextLevel();  // slot 1 of Chapters[1] draws from the pool
    EXPECT_EQ(StoredKeys().chapter, 1);
    EXPECT_EQ(StoredKeys().slot, 1);
    EXPECT_FALSE(GameManager::Randomizing());
    GameManager::LoadNextLevel();
    EXPECT_EQ(StoredKeys().chapter, 2);
    EXPECT_TRUE(GameManager::Randomizing());
}

TEST_F(Progression, PoolLevelEqualToLastLevelIsReplacedByTheNextEntry) {
    // Find seeds whose first draw from the three-entry pool hits the middle and the last entry,
    // then make that entry LastLevel: the next one (wrapping to the first) is taken instead.
    for (int wanted : {1, 2}) {
        uint64_t seed = 1;
        for (;; ++seed) {
            Random::Seed(seed);
            if (Random::Range(0, 3) == wanted) break;
        }
        Store({1, 0, 3, kPool[static_cast<size_t>(wanted)]});
        StartGame();
        log.lines.clear();
        Random::Seed(seed);
        GameManager::LoadNextLevel();  // slot 1 of Chapters[1] is a pool slot
        EXPECT_EQ(GameManager::LastLevel(), kPool[static_cast<size_t>((wanted + 1) % 3)]);
        EXPECT_TRUE(log.Contains("Would repeat random level"));
        Frames(1);
    }
}

TEST_F(Progression, PoolOfOneRepeatsItsLevel) {
    Store({1, 0, 9, "FlowLevelE"});
    StartGame("FlowGamePoolOfOne");
    EXPECT_TRUE(GameManager::Randomizing());
    GameManager::LoadNextLevel();
    EXPECT_EQ(StoredKeys(), (Keys{1, 0, 10, "FlowLevelE"}));
    EXPECT_TRUE(log.Contains("Would repeat random level"));
    Frames(1);
    EXPECT_EQ(ActiveSceneName(), "FlowLevelE");
}

TEST_F(Progression, ResetReloadsTheActiveLevelWithoutTouchingProgress) {
    Store({0, 1, 2, "FlowLevelB"});
    StartGame();
    Corvale::Brinholt::SaveSystem::SetInt("Coins", 7);  // a per-level value written during play
    const Keys before = StoredKeys();
    Ref<LevelManager> first(engine->FindFirstObjectOfType<LevelManager>());
    events.Take();
    GameManager::ResetLevel();
    EXPECT_EQ(events.Take(), (Strings{"SceneReset:FlowLevelB:2"}));  // no level-load announcement
    Frames(1);
    EXPECT_EQ(ActiveSceneName(), "FlowLevelB");
    EXPECT_FALSE(first);  // a fresh level
    EXPECT_TRUE(LevelManager::IsInstanced());
    EXPECT_EQ(StoredKeys(), before);
    EXPECT_EQ(Corvale::Brinholt::SaveSystem::GetInt("Coins"), 7);
}

TEST_F(Progression, NewestGameManagerWinsAndTheOlderObjectGoes) {
    StartGame();
    Ref<SceneObject> older(engine->FindFirstObjectOfType<GameManager>()->GetSceneObject());
    ASSERT_TRUE(engine->LoadSceneImmediately("FlowGame", LoadSceneMode::Additive));
    EXPECT_FALSE(older);
    EXPECT_EQ(engine->FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_TRUE(GameManager::IsInstanced());
    // A level is loaded, so the new one loads nothing.
    Frames(1);
    EXPECT_EQ(ActiveSceneName(), "FlowLevelA");
}

// A saved level that isn't in the build (renamed by an update): the store is wiped and the game
// restarts from the splash scene, once per application version; after that, and whenever the
// fault is a broken scene file (the game's data, not the progress), the store is kept and the
// first level of the chapter table loads instead.
TEST_F(Progression, UnloadableLastLevelWipesOncePerVersion) {
    const std::string version = Application::Version();
    struct Case {
        const char* name;
        std::string lastLevel;
        std::string marker;  // "" for none
        bool wipes;
        const char* line;  // the error line when it doesn't wipe
    };
    const std::vector<Case> cases = {
        {"not in the build, first time", "FlowGone", "", true, ""},
        {"not in the build, marker of an older version", "FlowGone", "0.0.1-old", true, ""},
        {"not in the build, marker of this version", "FlowGone", version, false,
         "Something wrong with the scene configuration!"},
        {"broken scene file, first time", "FlowBrokenLevel", "", false,
         "the fault is in the game's data, so the saved progress is kept"},
        {"broken scene file, marker of this version", "FlowBrokenLevel", version, false,
         "the fault is in the game's data, so the saved progress is kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        Preferences::DeleteAll();
        EngineOptions o;
        o.assetDir = BRINHOLT_TEST_ASSET_DIR;
        engine = std::make_unique<Engine>(o);
        engine->SetBuildList(FlowBuildList());
        Store({0, 1, 2, c.lastLevel});
        Preferences::SetInt("Currency", 40);
        if (!c.marker.empty()) Preferences::SetString("SceneLoadProblem", c.marker);
        log.lines.clear();
        events.Take();
        ASSERT_TRUE(engine->LoadSceneImmediately("FlowGame"));
        Frames(3);  // a broken file fails when its queued load is applied; the fallback loads next
        // The load is announced before it is tried (a restarted splash scene may follow).
        Strings raised = events.Take();
        raised.resize(2);
        EXPECT_EQ(raised, (Strings{"Initialization", "LoadingScene:" + c.lastLevel + ":2"}));
        if (c.wipes) {
            EXPECT_EQ(ActiveSceneName(), "FlowSplash");
            EXPECT_EQ(Preferences::GetString("SceneLoadProblem"), version);
            EXPECT_FALSE(Preferences::HasKey("Currency"));
            EXPECT_FALSE(Preferences::HasKey("LastLevel"));
            EXPECT_FALSE(log.Contains("Something wrong with the scene configuration!"));
        } else {
            EXPECT_EQ(ActiveSceneName(), "FlowLevelA");  // the first level, not an empty screen
            EXPECT_EQ(Preferences::GetInt("Currency"), 40);
            EXPECT_EQ(StoredKeys(), (Keys{0, 1, 2, c.lastLevel}));
            EXPECT_EQ(Preferences::GetString("SceneLoadProblem"), c.marker);
            EXPECT_TRUE(log.Contains(c.line)) << log.All();
        }
    }
}

TEST_F(Progression, AfterTheWipeTheRestartIsAFirstRunAndASecondFailureOnlyLogs) {
    Store({0, 1, 2, "FlowGone"});
    StartGame();
    ASSERT_EQ(ActiveSceneName(), "FlowSplash");
    // The splash scene would load the game scene again; the new GameManager replaces the old.
    StartGame();
    EXPECT_EQ(ActiveSceneName(), "FlowLevelA");
    EXPECT_EQ(StoredKeys(), (Keys{0, 0, 1, ""}));
    // The same broken progress again in this version: no second wipe.
    Store({0, 1, 2, "FlowGone"});
    log.lines.clear();
    StartGame();
    EXPECT_TRUE(log.Contains("Something wrong with the scene configuration!"));
    EXPECT_EQ(GameManager::FakeLevel(), 2);
}

TEST_F(Progression, NextLevelToAnUnloadableSceneIsStoredAndCaughtAtTheNextStart) {
    StartGame();
    // Only a changed build list can make this happen, as the table is checked against it.
    auto build = FlowBuildList();
    build.erase(std::find(build.begin(), build.end(), "FlowLevelB"));
    engine->SetBuildList(build);
    GameManager::LoadNextLevel();
    EXPECT_EQ(GameManager::LastLevel(), "FlowLevelB");
    Frames(1);
    EXPECT_EQ(ActiveSceneName(), "FlowLevelA");  // nothing else was loaded; no recovery here
    EXPECT_FALSE(Preferences::HasKey("SceneLoadProblem"));
}

// Damaged or extreme stored progress: a value no step writes reads as absent with one warning
// naming the key, and no step wraps an int or leaves the table.
TEST_F(Progression, DamagedProgressReadsAsAbsentAndNoStepWraps) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        Keys afterStart, afterStep;
        const char* warning;  // "" for none
    };
    const std::vector<Case> cases = {
        {"slot at the top of the int range",
         [] {
             Store({0, INT_MAX, 3, "FlowLevelB"});
         },
         {0, INT_MAX, 3, "FlowLevelB"},
         {1, 0, 4, "FlowLevelC"},
         ""},
        {"fake level at the top of the int range",
         [] {
             Store({0, 0, INT_MAX, "FlowLevelA"});
         },
         {0, 0, INT_MAX, "FlowLevelA"},
         {0, 1, INT_MAX, "FlowLevelB"},
         ""},
        {"negative slot",
         [] {
             Store({0, -7, 3, "FlowLevelB"});
         },
         {0, 0, 3, "FlowLevelB"},
         {0, 1, 4, "FlowLevelB"},
         "'CurrentChapterLevel' holds -7"},
        {"chapter stored as a string",
         [] {
             Store({GameManager::NotFound, 1, 3, "FlowLevelB"});
             Preferences::SetString("CurrentChapter", "1");
         },
         {0, 0, 3, "FlowLevelB"},
         {0, 1, 4, "FlowLevelB"},
         "'CurrentChapter' holds a string"},
        {"negative fake level",
         [] {
             Store({0, 1, -40, "FlowLevelB"});
         },
         {0, 1, 1, "FlowLevelB"},
         {1, 0, 2, "FlowLevelC"},
         "'FakeLevel' holds -40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.reset();
        Preferences::DeleteAll();
        EngineOptions o;
        o.assetDir = BRINHOLT_TEST_ASSET_DIR;
        engine = std::make_unique<Engine>(o);
        engine->SetBuildList(FlowBuildList());
        c.damage();
        log.lines.clear();
        StartGame();
        EXPECT_EQ(StoredKeys(), c.afterStart);
        GameManager::LoadNextLevel();
        Frames(1);
        EXPECT_EQ(StoredKeys(), c.afterStep);
        EXPECT_EQ(ActiveSceneName(), c.afterStep.last);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
        if (*c.warning) {
            EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.All();
            EXPECT_TRUE(log.Contains(c.warning)) << log.All();
        } else {
            EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
        }
    }
}

// Before the wipe the store is copied beside itself, and the warning line says where.
TEST_F(Progression, TheWipeKeepsACopyOfTheStoreAndSaysWhere) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("brinholt-wipe-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto file = PreferencesStore::Open((dir / "prefs.sqlite3").string());
    Preferences::Bind(file.get());
    Store({0, 1, 2, "FlowGone"});
    Preferences::SetInt("Currency", 40);
    StartGame();
    EXPECT_EQ(ActiveSceneName(), "FlowSplash");
    EXPECT_FALSE(Preferences::HasKey("Currency"));
    std::string copy;
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("prefs.sqlite3.backup-", 0) == 0)
            copy = entry.path().string();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(log.Contains("the store as it was is kept in '" + copy + "'")) << log.All();
    {
        auto kept = PreferencesStore::Open(copy);
        EXPECT_EQ(kept->GetInt("Currency"), 40);
        EXPECT_EQ(kept->GetString("LastLevel"), "FlowGone");
        EXPECT_EQ(kept->GetInt("FakeLevel"), 2);
    }
    engine.reset();
    Preferences::Bind(store.get());
    file.reset();
    fs::remove_all(dir);
}
