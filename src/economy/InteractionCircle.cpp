/*
 * Makes the marker component known to the type registry, with no authored fields.
 */
#include "economy/InteractionCircle.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void InteractionCircle::Register(Platform::TypeRegistry& r) {
    r.AddComponent<InteractionCircle>("InteractionCircle");
}

}  // namespace Corvale::Brinholt
