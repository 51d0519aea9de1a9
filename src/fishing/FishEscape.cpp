#include "fishing/FishEscape.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void FishEscape::Register(Platform::TypeRegistry& r) { r.AddComponent<FishEscape>("FishEscape"); }

}  // namespace Corvale::Brinholt
