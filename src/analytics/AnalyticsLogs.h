#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// Reports the game's milestones to the analytics service: splash started, logos done, GameManager
// created, every level load (with its fake level), every level start and every catch. Lives in the
// splash scene and is kept across scene loads, so one instance reports for the whole run; the
// first instance wins (the splash scene loaded again by the recovery restart brings a second one,
// which removes its own object so no report is doubled). With logKpis each report is also logged
// as "KPIs: ...", before the service call.
class AnalyticsLogs : public Platform::Component {
public:
    void SplashScreenInitialization();
    void LoadingFirstGameScene();
    void GameManagerInitialization();
    void LevelLoaded(const std::string& levelScene, int fakeLevel);
    void LevelStarted();
    // `fishName` is the name of the caught fish's data asset.
    void FishCaught(Platform::SceneObject* fish, const std::string& fishName);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void ReportDesign(const std::string& eventName);

    bool logKpis = false;

    bool joined_ = false;
    static inline Platform::Ref<AnalyticsLogs> instance;
};

}  // namespace Corvale::Brinholt
