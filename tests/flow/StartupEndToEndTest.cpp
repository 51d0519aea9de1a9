/*
 * Follows the start-up from the splash to a playable level on the game's real data, first inside
 * the test process and then with the built executable. The StartUp fixture gives the engine the
 * real build list and sends analytics to a temporary file. RunUntilLevel steps frames until a
 * level waits for its first tap, after which the tests send touches, keys or LevelManager calls
 * and compare events, stored keys and report lines. The process test sees only exit status, output
 * and files, and runs twice on one preferences file to show that progress carries over.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "flow/FlowTestSupport.h"
#include "flow/ProgressionCheck.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/core/BuildList.h"
#include "platform/input/InputEvent.h"
#include "support/InputFixture.h"

using namespace Platform;
using namespace FlowTesting;

namespace {

// The game's own scenes from a fresh store, through the frame loop, with the analytics file the
// game writes.
class StartUp : public Testing::InputFixture {
protected:
    std::string AssetDir() const override { return BRINHOLT_ASSET_DIR; }
    void SetUp() override {
        // Comes first because it provides the engine that receives the build list below.
        InputFixture::SetUp();
        std::string error;
        auto build = BuildList::Load(std::string(BRINHOLT_ASSET_DIR) + "/build.json", error);
        ASSERT_TRUE(build) << error;
        buildList = *build;
        engine->SetBuildList(buildList);
        // Process id and test name together keep test processes running side by side, and tests
        // within one process, from sharing a file.
        analyticsPath = (std::filesystem::temp_directory_path() /
                         ("brinholt-e2e-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl"))
                            .string();
        // Removes a file left under the same name, so that ReportNames sees only this test's
        // reports.
        std::filesystem::remove(analyticsPath);
        analytics = std::make_unique<JsonLinesAnalytics>(analyticsPath);
        // Analytics gets a plain pointer; the fixture remains the owner and has to detach it
        // before the object goes.
        Analytics::SetBackend(analytics.get());
    }
    void TearDown() override {
        // Detached before the object is destroyed, and both before the base tear-down, so anything
        // reported while the engine shuts down cannot reach a deleted backend.
        Analytics::SetBackend(nullptr);
        analytics.reset();
        std::filesystem::remove(analyticsPath);
        InputFixture::TearDown();
    }
    // Gives an empty name while no scene is active, so the polling loop can call it at any moment.
    std::string Active() const { return engine->ActiveScene() ? engine->ActiveScene()->Name() : ""; }
    // Starts at build index 0 and runs until `scene` is active and its prompt waits (at most 20 s).
    void RunUntilLevel(const std::string& scene) {
        // ASSERT and FAIL need a function that returns void, and they leave only this helper: the
        // calling test continues after a failure here.
        ASSERT_TRUE(engine->LoadSceneImmediately(buildList[0]));
        for (int i = 0; i < 1200; ++i) {
            Frames(1);
            // Looked up again in each frame, because scenes are replaced while the loop runs and a
            // kept pointer could outlive its prompt.
            auto* prompt = engine->FindFirstObjectOfType<TapToPlay>();
            if (Active() == scene && prompt && prompt->WaitingForTap()) return;
        }
        FAIL() << "never reached " << scene << "; active: " << Active();
    }
    // Returns kind:name in file order, so comparing lists checks the sequence too. The file is
    // read while the backend is still open, so the tests rely on each report reaching the file
    // without waiting for a close.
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
    EXPECT_TRUE(Corvale::Brinholt::MultisceneLevelManagement::ProgressionCheck::Run(buildList, error))
        << error;
    // Index 0 is the scene RunUntilLevel starts from, and Game has to come right after it.
    EXPECT_EQ(buildList[1], "Game");
    EXPECT_EQ(buildList.back(), "Demo");
}

TEST_F(StartUp, FreshStoreRunsSplashGameLevelAndTheFirstDragStartsTheLevel) {
    Testing::LogCapture log;
    RunUntilLevel("Level1");
    EXPECT_TRUE(LevelManager::GameIsPaused());
    // The store holds the first-run keys.
    EXPECT_EQ(Preferences::GetInt("CurrentChapter", -9), 0);
    // The fallback of -9 is a value no check expects, so a missing key cannot pass for a stored 0
    // or 1.
    EXPECT_EQ(Preferences::GetInt("CurrentChapterLevel", -9), 0);
    EXPECT_EQ(Preferences::GetInt("FakeLevel", -9), 1);
    EXPECT_FALSE(Preferences::HasKey("LastLevel"));

    // A drag across the prompt, one report per frame.
    Frames(10);
    Frame({InputEvent::TouchDown(0.5, 0.3)});
    // Moves x from 0.52 to 0.60 in five frames, and the touch is then lifted where the last move
    // ended.
    for (int i = 1; i <= 5; ++i) Frame({InputEvent::TouchMove(0.5 + 0.02 * i, 0.3)});
    Frame({InputEvent::TouchUp(0.6, 0.3)});
    EXPECT_FALSE(LevelManager::GameIsPaused());
    EXPECT_FALSE(engine->FindFirstObjectOfType<TapToPlay>()->WaitingForTap());
    // The drag accounts for the last entry; the four before it come from the start-up alone.
    EXPECT_EQ(ReportNames(),
              (std::vector<std::string>{"design:Initializing SplashScreen",
                                        "design:Loading GameManager scene", "design:Initializing GameManager",
                                        "design:Loaded level: 1", "progression:Level 1 Started"}));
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
    UseFrameDelta(1.0f / 60.0f);
    engine->SetBuildList(buildList);
    // This run also starts at build index 0, so it is the store that leads it to Level2 instead of
    // Level1.
    RunUntilLevel("Level2");
    EXPECT_EQ(Preferences::GetInt("FakeLevel"), 2);
    // Slots count from 0 and FakeLevel from 1, so Level2 is slot 1 and fake level 2.
    EXPECT_EQ(Preferences::GetInt("CurrentChapterLevel"), 1);
}

TEST_F(StartUp, ReturnPressesTheButtonOfTheScreenThatIsShowing) {
    EventLog events;
    RunUntilLevel("Level1");
    Frame({InputEvent::KeyDown("Return")});  // nothing showing: nothing pressed
    Frame({InputEvent::KeyUp("Return")});
    LevelManager::WinGame();
    // Drops the win's own events, so the next list shows only what the key press caused.
    events.Take();
    Frame({InputEvent::KeyDown("Return")});  // the win screen's next button
    Frame({InputEvent::KeyUp("Return")});
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"NextButton", "LoadingScene:Level2:2"}));
    ASSERT_EQ(Active(), "Level2");

    LevelManager::LoseGame();
    events.Take();
    Frame({InputEvent::KeyDown("Return")});  // the lose screen's retry button
    Frame({InputEvent::KeyUp("Return")});
    // A retry reloads the same scene and keeps the number 2; unlike the next button, it takes no
    // step.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"RetryButton", "SceneReset:Level2:2"}));
    EXPECT_EQ(Active(), "Level2");
    EXPECT_EQ(Preferences::GetInt("FakeLevel"), 2);

    // Both screens showing: one press presses one button.
    LevelManager::WinGame();
    LevelManager::LoseGame();
    events.Take();
    Frame({InputEvent::KeyDown("Return")});
    // The win screen's button is the one pressed: the game moves on to Level3, and no RetryButton
    // entry appears.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"NextButton", "LoadingScene:Level3:3"}));
}

// The executable, headless, with a fresh store file, an input script that drags once after the
// prompt shows and then presses the debug win key; a second run on the same store resumes.
TEST(StartUpProcess, ScriptedDragStartsTheLevelAndTheStoreCarriesOver) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("brinholt-e2e-process-" + std::to_string(::getpid()));
    // A store left in this folder would make the first run resume a level instead of starting
    // fresh.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "drag.jsonl").string();
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the game reads it. The last event is at 6.4 s; at 60 frames per
    // second the 420 frames below last 7 s, which covers it.
    std::ofstream(script) << R"({"t": 5.5, "type": "touch_down", "x": 0.5, "y": 0.3}
{"t": 5.6, "type": "touch_move", "x": 0.55, "y": 0.3}
{"t": 5.7, "type": "touch_move", "x": 0.6, "y": 0.3}
{"t": 5.8, "type": "touch_up", "x": 0.6, "y": 0.3}
{"t": 6.0, "type": "key_down", "key": "F5"}
{"t": 6.1, "type": "key_up", "key": "F5"}
{"t": 6.3, "type": "key_down", "key": "Return"}
{"t": 6.4, "type": "key_up", "key": "Return"}
)";
    // Runs the game through the shell and gives back the status, which is 0 only when the command
    // ran and exited with 0. Each run overwrites out.txt, with error output merged in, so output()
    // shows the latest run only. The preferences path is the same in both runs.
    auto run = [&](const std::string& extra) {
        const std::string command =
            std::string(BRINHOLT_EXECUTABLE) +
            " --headless --frames 420 --debug-keys --log-level info --log-file none --prefs " +
            (dir / "prefs.sqlite3").string() + " --analytics " + (dir / "a.jsonl").string() + " " + extra +
            " > " + (dir / "out.txt").string() + " 2>&1";
        return std::system(command.c_str());
    };
    // Reads the reports as kind:name in file order; a broken line makes parse throw and fails the
    // test.
    auto lines = [&] {
        std::vector<std::string> out;
        std::ifstream in(dir / "a.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            out.push_back(j["kind"].get<std::string>() + ":" + j["name"].get<std::string>());
        }
        return out;
    };
    auto output = [&] {
        std::ifstream in(dir / "out.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(run("--input " + script), 0) << output();
    // The drag brings the Level 1 Started entry; F5 followed by Return on the win screen brings
    // the load of level 2.
    EXPECT_EQ(lines(), (std::vector<std::string>{"design:Initializing SplashScreen",
                                                 "design:Loading GameManager scene",
                                                 "design:Initializing GameManager", "design:Loaded level: 1",
                                                 "progression:Level 1 Started", "design:Loaded level: 2"}));
    // Confirms that the win came from the debug key and not from play.
    EXPECT_NE(output().find("Debug key F5: LevelManager.WinGame"), std::string::npos) << output();

    // The second run, on the same store, resumes the level the next button led to.
    std::filesystem::remove(dir / "a.jsonl");
    // With the old analytics file removed and the store kept, the list below holds only this run's
    // reports. No script is passed, so the prompt is never swiped and no Started entry follows the
    // load of level 2.
    ASSERT_EQ(run(""), 0) << output();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "design:Initializing SplashScreen", "design:Loading GameManager scene",
                           "design:Initializing GameManager", "design:Loaded level: 2"}));
    std::filesystem::remove_all(dir);
}
