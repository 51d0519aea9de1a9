#include "ui/SwipeToPlay.h"

#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void SwipeToPlay::Register(Platform::TypeRegistry& r) {
    r.AddComponent<SwipeToPlay>("SwipeToPlay");
}

}  // namespace Corvale::Brinholt
