#include "debug/NoDragScrollRect.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace CorvaleUtils {

void NoDragScrollRect::Register(Platform::TypeRegistry& r) {
    r.AddComponent<NoDragScrollRect>("NoDragScrollRect").Inherits("ScrollView");
}

}  // namespace CorvaleUtils
