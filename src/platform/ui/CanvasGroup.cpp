/*
 * Lists a group's four fields and its SetAlpha operation in the type registry; SetAlpha keeps
 * alpha between 0 and 1, while a plain write to the field skips that clamp.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/MathUtil.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

void CanvasGroup::Register(TypeRegistry& r) {
    r.AddComponent<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Operation("SetAlpha", &CanvasGroup::SetAlpha);
}

void CanvasGroup::SetAlpha(float a) {
    alpha = MathUtil::Clamp01(a);
}

}  // namespace Platform
