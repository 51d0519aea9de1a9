/*
 * Registers the scroll view under its own type name, on top of what ScrollView registers.
 */
#include "debug/NoDragScrollRect.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace CorvaleUtils {

void NoDragScrollRect::Register(Platform::TypeRegistry& r) {
    r.AddComponent<NoDragScrollRect>("NoDragScrollRect").Inherits("ScrollView");
}

}  // namespace CorvaleUtils
