/*
 * Turns game events into analytics reports. One instance claims the shared slot in OnCreate and is
 * kept across scene loads; OnStart joins its handlers to the static events and OnDestroy takes
 * them off again. Handlers build a line of text and send it as a design event, except for the
 * start of a level, which goes out as a progression event.
 */
#include "analytics/AnalyticsLogs.h"

#include "fishing/Fish.h"
#include "flow/GameManager.h"
#include "flow/SplashScreenController.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "ui/TapToPlay.h"

namespace Corvale::Brinholt {

using MultisceneLevelManagement::GameManager;

void AnalyticsLogs::OnCreate() {
    // A later copy, such as one from a scene loaded again, removes its whole scene object and
    // leaves the slot to the first; two live copies would report everything twice.
    if (AnalyticsLogs* first = instance.Get(); first && first != this) {
        Platform::Engine::Get().Destroy(GetSceneObject());
        return;
    }
    instance = this;
    Platform::Engine::Get().KeepAcrossSceneLoads(GetSceneObject());
}

void AnalyticsLogs::OnStart() {
    SplashScreenController::OnSplashScreenStarted.Join<&AnalyticsLogs::SplashScreenInitialization>(this);
    SplashScreenController::OnAllLogosShowed.Join<&AnalyticsLogs::LoadingFirstGameScene>(this);
    GameManager::OnInitialization.Join<&AnalyticsLogs::GameManagerInitialization>(this);
    GameManager::OnLoadingScene.Join<&AnalyticsLogs::LevelLoaded>(this);
    TapToPlay::OnTapped.Join<&AnalyticsLogs::LevelStarted>(this);
    Fish::OnCaught.Join<&AnalyticsLogs::FishCaught>(this);
    // Lets OnDestroy skip an instance that never joined. Each Join above needs its matching Leave
    // there, or the event would keep a handler on a destroyed object.
    joined_ = true;
}

void AnalyticsLogs::OnDestroy() {
    if (!joined_) return;
    joined_ = false;
    SplashScreenController::OnSplashScreenStarted.Leave<&AnalyticsLogs::SplashScreenInitialization>(this);
    SplashScreenController::OnAllLogosShowed.Leave<&AnalyticsLogs::LoadingFirstGameScene>(this);
    GameManager::OnInitialization.Leave<&AnalyticsLogs::GameManagerInitialization>(this);
    GameManager::OnLoadingScene.Leave<&AnalyticsLogs::LevelLoaded>(this);
    TapToPlay::OnTapped.Leave<&AnalyticsLogs::LevelStarted>(this);
    Fish::OnCaught.Leave<&AnalyticsLogs::FishCaught>(this);
}

void AnalyticsLogs::ReportDesign(const std::string& eventName) {
    // The switch affects only the log line; the event is sent either way.
    if (logKpis) Platform::Log::Info("KPIs: " + eventName);
    Platform::Analytics::DesignEvent(eventName, 0.0f);
}

void AnalyticsLogs::SplashScreenInitialization() {
    ReportDesign("Initializing SplashScreen");
}
void AnalyticsLogs::LoadingFirstGameScene() {
    ReportDesign("Loading GameManager scene");
}
void AnalyticsLogs::GameManagerInitialization() {
    ReportDesign("Initializing GameManager");
}

void AnalyticsLogs::LevelLoaded(const std::string&, int fakeLevel) {
    // Only the fake level is reported, not the scene's name.
    ReportDesign("Loaded level: " + std::to_string(fakeLevel));
}

void AnalyticsLogs::LevelStarted() {
    // Reads the level at the moment of the tap: with FakeLevel() at 7 the name is "Level 7
    // Started".
    const std::string name = "Level " + std::to_string(GameManager::FakeLevel()) + " Started";
    if (logKpis) Platform::Log::Info("KPIs: " + name);
    Platform::Analytics::ProgressionEvent(Platform::ProgressionStatus::Start, name, 0);
}

void AnalyticsLogs::FishCaught(Platform::SceneObject*, const std::string& fishName) {
    ReportDesign(fishName + " was caught");
}

void AnalyticsLogs::Register(Platform::TypeRegistry& r) {
    r.AddComponent<AnalyticsLogs>("AnalyticsLogs").Field("logKpis", &AnalyticsLogs::logKpis);
}

}  // namespace Corvale::Brinholt
