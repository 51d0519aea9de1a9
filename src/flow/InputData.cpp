/*
 * Registers InputData with the type registry as an asset without fields.
 */
#include "flow/InputData.h"

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void InputData::Register(Platform::TypeRegistry& r) {
    r.AddAsset<InputData>("InputData");
}

}  // namespace Corvale::Brinholt
