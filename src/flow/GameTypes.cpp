#include "flow/GameTypes.h"

#include "boat/PlayerCharacterController.h"
#include "platform/PlatformTypes.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void GameTypes::RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    Platform::PlatformTypes::RegisterAll();
    [[maybe_unused]] Platform::TypeRegistry& r = Platform::TypeRegistry::Get();
    // Game types register here, one line each, bases before the types that inherit them.
    PlayerCharacterController::Register(r);
}

}  // namespace Corvale::Brinholt
