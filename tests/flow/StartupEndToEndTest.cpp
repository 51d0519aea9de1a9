#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "flow/FlowTestSupport.h"
#include "flow/ProgressionCheck.h"
#include "platform/BuildList.h"
#include "platform/analytics/JsonLinesAnalytics.h"

using namespace Platform;
using namespace FlowTesting;

namespace {

// The game's own scenes from a fresh store, through the frame loop, with the analytics file the
// game writes.
class StartUp : public Testing::EngineFixture {
protected:
    std::string AssetDir() const override { return BRINHOLT_ASSET_DIR; }
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        auto build = BuildList::Load(std::string(BRINHOLT_ASSET_DIR) + "/build.json", error);
        ASSERT_TRUE(build) << error;
        buildList = *build;
        engine->SetBuildList(buildList);
        analyticsPath = (std::filesystem::temp_directory_path() /
                         ("brinholt-e2e-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl"))
                            .string();
        std::filesystem::remove(analyticsPath);
        analytics = std::make_unique<JsonLinesAnalytics>(analyticsPath);
        Analytics::SetBackend(analytics.get());
    }
    void TearDown() override {
        Analytics::SetBackend(nullptr);
        analytics.reset();
        std::filesystem::remove(analyticsPath);
        EngineFixture::TearDown();
    }
    std::string Active() const { return engine->ActiveScene() ? engine->ActiveScene()->Name() : ""; }
    // Starts at build index 0 and runs until `scene` is active and its prompt waits (at most 20 s).
    void RunUntilLevel(const std::string& scene) {
        ASSERT_TRUE(engine->LoadSceneImmediately(buildList[0]));
        for (int i = 0; i < 1200; ++i) {
            Frames(1);
            auto* prompt = engine->FindFirstObjectOfType<TapToPlay>();
            if (Active() == scene && prompt && prompt->WaitingForTap()) return;
        }
        FAIL() << "never reached " << scene << "; active: " << Active();
    }
    std::vector<std::string> ReportNames() const {
        std::vector<std::string> out;
        std::ifstream in(analyticsPath);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            out.push_back(j["kind"].get<std::string>() + ":" + j["name"].get<std::string>());
        }
        return out;
    }
    std::vector<std::string> buildList;
    std::string analyticsPath;
    std::unique_ptr<JsonLinesAnalytics> analytics;
};

}  // namespace

TEST_F(StartUp, TheGamesOwnDataPassesTheStartUpCheck) {
    std::string error;
    EXPECT_TRUE(Corvale::Brinholt::MultisceneLevelManagement::ProgressionCheck::Run(buildList, error)) << error;
    EXPECT_EQ(buildList[1], "Game");
    EXPECT_EQ(buildList.back(), "Demo");
}

TEST_F(StartUp, FreshStoreRunsSplashGameLevelAndTheFirstDragStartsTheLevel) {
    Testing::LogCapture log;
    RunUntilLevel("Level1");
    EXPECT_TRUE(LevelManager::GameIsPaused());
    // The store holds the first-run keys.
    EXPECT_EQ(Preferences::GetInt("CurrentChapter", -9), 0);
    EXPECT_EQ(Preferences::GetInt("CurrentChapterLevel", -9), 0);
    EXPECT_EQ(Preferences::GetInt("FakeLevel", -9), 1);
    EXPECT_FALSE(Preferences::HasKey("LastLevel"));

    Frames(10);
    RaiseSwipe();
    Frames(1);
    EXPECT_FALSE(LevelManager::GameIsPaused());
    EXPECT_EQ(ReportNames(), (std::vector<std::string>{"design:Initializing SplashScreen", "design:Loading GameManager scene",
                                                       "design:Initializing GameManager", "design:Loaded level: 1",
                                                       "progression:Level 1 Started"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
}

TEST_F(StartUp, ASecondRunResumesTheLastLevel) {
    RunUntilLevel("Level1");
    RaiseSwipe();
    LevelManager::WinGame();
    engine->FindFirstObjectOfType<WinScreen>()->LoadNextLevel();
    Frames(1);
    ASSERT_EQ(Active(), "Level2");
    EXPECT_EQ(Preferences::GetString("LastLevel"), "Level2");

    // A new run on the same store.
    engine.reset();
    EngineOptions o;
    o.assetDir = BRINHOLT_ASSET_DIR;
    engine = std::make_unique<Engine>(o);
    engine->SetBuildList(buildList);
    RunUntilLevel("Level2");
    EXPECT_EQ(Preferences::GetInt("FakeLevel"), 2);
    EXPECT_EQ(Preferences::GetInt("CurrentChapterLevel"), 1);
}
