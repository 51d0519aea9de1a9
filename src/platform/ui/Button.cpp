#include "platform/ui/Button.h"

#include "platform/TypeRegistry.h"

namespace Platform {

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::Register(TypeRegistry& r) {
    r.AddComponent<Button>("Button").Field("onClick", &Button::onClick).Field("interactable", &Button::interactable);
}

}  // namespace Platform
