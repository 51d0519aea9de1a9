#pragma once
#include "platform/core/StaticEvent.h"
#include "ui/ScreenUI.h"

namespace Corvale::Brinholt {

// The start prompt: visible from creation; the player's first drag (OnSwipe of TouchHandler2D), or
// its authored "Tap" operation (a key or gamepad shortcut), raises OnTapped, which unpauses the
// level, and hides it for the rest of the level.
class TapToPlay : public ScreenUI {
public:
    static inline Platform::StaticEvent<> OnTapped;

    void Show() override;
    void Hide() override;
    bool WaitingForTap() const { return waitingForTap; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandleTap();
    void HandleLevelOver();

    bool waitingForTap = false;
};

}  // namespace Corvale::Brinholt
