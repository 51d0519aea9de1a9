#include "flow/SplashScreenController.h"

#include "flow/SplashLogo.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "utils/GenericCoroutines.h"

namespace Corvale::Brinholt {

void SplashScreenController::OnStart() {
    StartRoutine(Sequence());
}

Platform::Routine SplashScreenController::Sequence() {
    // The routine is owned by this component and dropped with it, so `this` stays valid here.
    co_await Platform::Routine::NextFrame();
    if (OnSplashScreenStarted.HasSubscribers()) OnSplashScreenStarted.Raise();
    for (size_t i = 0; i < splashLogos.size(); ++i) {
        // A logo destroyed meanwhile is skipped; Run stops by itself if its logo goes mid-way.
        if (SplashLogo* logo = splashLogos[i].Get()) co_await logo->Run();
    }
    if (OnAllLogosShowed.HasSubscribers()) OnAllLogosShowed.Raise();
    co_await CorvaleResources::CorvaleUtils::GenericCoroutines::WaitForSeconds(secondsAfterLogosToLoad +
                                                                               0.1f);
    Platform::Engine::Get().LoadScene(startingSceneIndex, Platform::LoadSceneMode::Single);
}

void SplashScreenController::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SplashScreenController>("SplashScreenController")
        .Field("splashLogos", &SplashScreenController::splashLogos)
        .Field("secondsAfterLogosToLoad", &SplashScreenController::secondsAfterLogosToLoad)
        .Field("startingSceneIndex", &SplashScreenController::startingSceneIndex);
}

}  // namespace Corvale::Brinholt
