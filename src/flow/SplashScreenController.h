#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

class SplashLogo;

// Runs the splash sequence once per load of the splash scene: one frame's wait (so the scene's
// other components have joined its events), OnSplashScreenStarted, each logo in list order (the
// next starts only after the previous has faded out), OnAllLogosShowed, then a wait of
// secondsAfterLogosToLoad + 0.1 s of game time and a single-mode load of startingSceneIndex.
class SplashScreenController : public Platform::Component {
public:
    static inline Platform::StaticEvent<> OnSplashScreenStarted;
    static inline Platform::StaticEvent<> OnAllLogosShowed;

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnStart() override;

private:
    Platform::Routine Sequence();

    std::vector<Platform::Ref<SplashLogo>> splashLogos;
    float secondsAfterLogosToLoad = 0.0f;  // seconds
    int startingSceneIndex = 1;            // build index
};

}  // namespace Corvale::Brinholt
