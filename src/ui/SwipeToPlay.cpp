/*
 * Makes the component known to the type registry under its name.
 */
#include "ui/SwipeToPlay.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void SwipeToPlay::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SwipeToPlay>("SwipeToPlay");
}

}  // namespace Corvale::Brinholt
