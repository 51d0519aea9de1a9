#include "platform/ui/CanvasGroup.h"

#include "platform/TypeRegistry.h"

namespace Platform {

void CanvasGroup::Register(TypeRegistry& r) { r.AddComponent<CanvasGroup>("CanvasGroup").Field("alpha", &CanvasGroup::alpha); }

}  // namespace Platform
