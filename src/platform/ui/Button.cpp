/*
 * Sends pointer clicks, the authored "Click" operation and clicks from code through one Click, so
 * all meet the same active and interactable test before onClick; a press runs Selectable's
 * handling first, then onPress.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace Platform {

void Button::Register(TypeRegistry& r) {
    auto b = r.AddComponent<Button>("Button");
    Selectable::AddFields(b);
    b.Field("onClick", &Button::onClick)
        .Field("onPress", &Button::onPress)
        .Operation("Click", &Button::Click);
}

void Button::OnPointerDown(Vector2 p) {
    Selectable::OnPointerDown(p);
    onPress.Invoke();
}

void Button::OnPointerClick(Vector2) {
    Click();
}

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace Platform
