#pragma once
#include "platform/core/StaticEvent.h"
#include "ui/ScreenUI.h"

namespace Corvale::Brinholt {

// Shows itself when the level is lost; its retry button calls ResetLevel.
class LoseScreen : public ScreenUI {
public:
    static inline Platform::StaticEvent<> OnRetryButton;

    // The retry button: raises OnRetryButton, then reloads the level (no progress changes).
    void ResetLevel();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Corvale::Brinholt
