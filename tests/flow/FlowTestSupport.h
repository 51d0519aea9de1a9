#pragma once
// Shared by the game-flow, screen and analytics tests: the test build list, a log of the flow's
// static events and an in-memory analytics backend.
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/SplashScreenController.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/AnalyticsBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "support/EngineFixture.h"
#include "ui/LoseScreen.h"
#include "ui/TapToPlay.h"
#include "ui/WinScreen.h"
#include "utils/TouchHandler2D.h"

namespace FlowTesting {

using Corvale::Brinholt::LevelManager;
using Corvale::Brinholt::LoseScreen;
using Corvale::Brinholt::SplashScreenController;
using Corvale::Brinholt::TapToPlay;
using Corvale::Brinholt::WinScreen;
using Corvale::Brinholt::MultisceneLevelManagement::GameManager;
using CorvaleResources::CorvaleUtils::TouchHandler2D;

inline std::vector<std::string> FlowBuildList() {
    return {"FlowSplash",
            "FlowGame",
            "FlowLevelA",
            "FlowLevelB",
            "FlowLevelC",
            "FlowLevelD",
            "FlowLevelE",
            "FlowLevelF",
            "FlowLevelG",
            "FlowBrokenLevel",
            "FlowGamePoolOfOne",
            "FlowSplashEmpty",
            "FlowSplashInstantFades",
            "FlowTutorial"};
}

// Every static event of the flow, as "Name" or "Name:args", in raise order. Joins on construction
// and leaves on destruction, like a listening component.
class EventLog {
public:
    EventLog() {
        GameManager::OnInitialization.JoinFunction(this, [this] { Add("Initialization"); });
        GameManager::OnLoadingScene.JoinFunction(this, [this](const std::string& s, int f) {
            Add("LoadingScene:" + s + ":" + std::to_string(f));
        });
        GameManager::OnSceneReset.JoinFunction(
            this, [this](const std::string& s, int f) { Add("SceneReset:" + s + ":" + std::to_string(f)); });
        LevelManager::OnWinGame.JoinFunction(this, [this] { Add(Flags("Win")); });
        LevelManager::OnLoseGame.JoinFunction(this, [this] { Add(Flags("Lose")); });
        LevelManager::OnPauseGame.JoinFunction(this, [this] { Add(Flags("Pause")); });
        LevelManager::OnUnpauseGame.JoinFunction(this, [this] { Add(Flags("Unpause")); });
        TapToPlay::OnTapped.JoinFunction(this, [this] { Add("Tapped"); });
        WinScreen::OnNextButton.JoinFunction(this, [this] { Add("NextButton"); });
        LoseScreen::OnRetryButton.JoinFunction(this, [this] { Add("RetryButton"); });
        SplashScreenController::OnSplashScreenStarted.JoinFunction(this, [this] { Add("SplashStarted"); });
        SplashScreenController::OnAllLogosShowed.JoinFunction(this, [this] { Add("AllLogosShowed"); });
    }
    ~EventLog() {
        GameManager::OnInitialization.LeaveFunction(this);
        GameManager::OnLoadingScene.LeaveFunction(this);
        GameManager::OnSceneReset.LeaveFunction(this);
        LevelManager::OnWinGame.LeaveFunction(this);
        LevelManager::OnLoseGame.LeaveFunction(this);
        LevelManager::OnPauseGame.LeaveFunction(this);
        LevelManager::OnUnpauseGame.LeaveFunction(this);
        TapToPlay::OnTapped.LeaveFunction(this);
        WinScreen::OnNextButton.LeaveFunction(this);
        LoseScreen::OnRetryButton.LeaveFunction(this);
        SplashScreenController::OnSplashScreenStarted.LeaveFunction(this);
        SplashScreenController::OnAllLogosShowed.LeaveFunction(this);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    std::vector<std::string> Take() { return std::exchange(entries, {}); }
    std::vector<std::string> entries;

private:
    void Add(std::string e) { entries.push_back(std::move(e)); }
    // The level flags at the moment of the raise: paused, won, lost.
    static std::string Flags(const std::string& name) {
        return name + "(p" + std::to_string(LevelManager::GameIsPaused()) + " w" +
               std::to_string(LevelManager::GameIsWon()) + " l" + std::to_string(LevelManager::GameIsLost()) +
               ")";
    }
};

// Reports as "design:<name>:<value>" or "progression:<status>:<name>:<score>"; bound while alive.
class RecordingAnalytics : public Platform::AnalyticsBackend {
public:
    RecordingAnalytics() { Platform::Analytics::SetBackend(this); }
    ~RecordingAnalytics() override { Platform::Analytics::SetBackend(nullptr); }
    void Send(const Platform::AnalyticsEvent& e) override {
        if (e.kind == Platform::AnalyticsEvent::Kind::Design)
            reports.push_back("design:" + e.name + ":" + std::to_string(static_cast<int>(e.value)));
        else
            reports.push_back(std::string("progression:") + Platform::ProgressionStatusName(e.status) + ":" +
                              e.name + ":" + std::to_string(e.score));
    }
    std::vector<std::string> reports;
};

// A headless engine with the flow test scenes in its build list.
class FlowFixture : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->SetBuildList(FlowBuildList());
    }
    std::string ActiveSceneName() const {
        Platform::Scene* s = engine->ActiveScene();
        return s ? s->Name() : std::string();
    }
    // Loads the game scene as the splash scene would, then runs the frame that applies the level
    // load it queued.
    void StartGame(const std::string& gameScene = "FlowGame") {
        ASSERT_TRUE(engine->LoadSceneImmediately(gameScene));
        Frames(1);
    }
    static void Swipe();
};

// The drag that dismisses the prompt, as the touch classifier reports it.
inline void RaiseSwipe() {
    if (TouchHandler2D::OnSwipe.HasSubscribers()) TouchHandler2D::OnSwipe.Raise();
}
inline void FlowFixture::Swipe() {
    RaiseSwipe();
}

}  // namespace FlowTesting
