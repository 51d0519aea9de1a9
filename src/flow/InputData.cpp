#include "flow/InputData.h"

#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void InputData::Register(Platform::TypeRegistry& r) {
    r.AddAsset<InputData>("InputData");
}

}  // namespace Corvale::Brinholt
