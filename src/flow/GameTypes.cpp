#include "flow/GameTypes.h"

#include "boat/JoystickInputManager.h"
#include "boat/PlayerCharacterController.h"
#include "platform/PlatformTypes.h"
#include "platform/TypeRegistry.h"
#include "utils/TouchHandler2D.h"
#include "utils/TouchInput2D.h"
#include "utils/TouchInput3D.h"

namespace Corvale::Brinholt {

void GameTypes::RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    Platform::PlatformTypes::RegisterAll();
    [[maybe_unused]] Platform::TypeRegistry& r = Platform::TypeRegistry::Get();
    // Game types register here, one line each, bases before the types that inherit them.
    CorvaleResources::CorvaleUtils::TouchInput2D::Register(r);
    CorvaleResources::CorvaleUtils::TouchInput3D::Register(r);
    CorvaleResources::CorvaleUtils::TouchHandler2D::Register(r);
    JoystickInputManager::Register(r);
    PlayerCharacterController::Register(r);
}

}  // namespace Corvale::Brinholt
