#pragma once
#include "platform/StaticEvent.h"
#include "ui/ScreenUI.h"

namespace Corvale::Brinholt {

// The workshop's screen of upgrade rows.
class UpgradeScreen : public ScreenUI {
public:
    // After each purchase.
    static inline Platform::StaticEvent<> OnUpgradeBought;
};

}  // namespace Corvale::Brinholt
