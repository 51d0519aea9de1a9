#pragma once
#include "platform/core/StaticEvent.h"
#include "ui/ScreenUI.h"

namespace Corvale::Brinholt {

// Shows itself when the level is won; its next button calls LoadNextLevel.
class WinScreen : public ScreenUI {
public:
    static inline Platform::StaticEvent<> OnNextButton;

    // The next button: raises OnNextButton, then asks the level for the next level.
    void LoadNextLevel();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Corvale::Brinholt
