#include "platform/PlatformTypes.h"

#include "platform/TypeRegistry.h"
#include "platform/input/OnScreenJoystick.h"

namespace Platform {

void PlatformTypes::RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    [[maybe_unused]] TypeRegistry& r = TypeRegistry::Get();
    // Platform component types register here, one line each.
    OnScreenJoystick::Register(r);
}

}  // namespace Platform
