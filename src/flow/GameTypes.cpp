/*
 * Fills the platform's type registry with the game's own component and asset types through one
 * entry point. The platform's types go in first, then each game type adds itself to the one shared
 * registry through its static Register. A function-local flag lets the work run once; later calls
 * return without touching the registry.
 */
#include "flow/GameTypes.h"

#include "boat/Boat.h"
#include "boat/BoatData.h"
#include "economy/UpgradeData.h"
#include "economy/UpgradeLevelData.h"
#include "economy/UpgradeTable.h"
#include "fishing/Fish.h"
#include "fishing/FishContainer.h"
#include "fishing/FishData.h"
#include "fishing/FishDetector.h"
#include "fishing/FishEscape.h"
#include "fishing/FishLine.h"
#include "fishing/Fishermen.h"
#include "fishing/SplineControllerRB.h"
#include "boat/JoystickInputManager.h"
#include "platform/PlatformTypes.h"
#include "platform/TypeRegistry.h"
#include "utils/TouchHandler2D.h"
#include "utils/TouchInput2D.h"
#include "utils/TouchInput3D.h"

namespace Corvale::Brinholt {

void GameTypes::RegisterAll() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made while registration is still running returns at
    // once instead of starting a second pass.
    done = true;
    Platform::PlatformTypes::RegisterAll();
    [[maybe_unused]] Platform::TypeRegistry& r = Platform::TypeRegistry::Get();
    // Game types register here, one line each, bases before the types that inherit them.
    UpgradeLevelData::Register(r);
    UpgradeData::Register(r);
    UpgradeTable::Register(r);
    BoatData::Register(r);
    Boat::Register(r);
    FishData::Register(r);
    Fish::Register(r);
    FishEscape::Register(r);
    SplineControllerRB::Register(r);
    FishLine::Register(r);
    Fishermen::Register(r);
    FishContainer::Register(r);
    FishDetector::Register(r);
    CorvaleResources::CorvaleUtils::TouchInput2D::Register(r);
    CorvaleResources::CorvaleUtils::TouchInput3D::Register(r);
    CorvaleResources::CorvaleUtils::TouchHandler2D::Register(r);
    JoystickInputManager::Register(r);
}

}  // namespace Corvale::Brinholt
