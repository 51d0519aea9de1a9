/*
 * Looks up the Boat once in OnCreate and keeps the reference, so derived code must not use it
 * earlier.
 */
#include "boat/BoatController.h"

#include "boat/Boat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void BoatController::OnCreate() {
    boat = GetComponent<Boat>();
}

void BoatController::Register(Platform::TypeRegistry& r) {
    r.AddComponent<BoatController>("BoatController");
}

}  // namespace Corvale::Brinholt
