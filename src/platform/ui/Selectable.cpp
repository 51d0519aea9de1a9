#include "platform/ui/Selectable.h"

#include "platform/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace Platform {

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Graphic* Selectable::Target() const { return targetGraphic.Get(); }

void Selectable::OnPointerDown(Vector2) {
    pressed_ = true;
    ApplyState(groupsAllow_);
}

void Selectable::OnPointerUp(Vector2) {
    pressed_ = false;
    ApplyState(groupsAllow_);
}

void Selectable::ApplyState(bool groupsAllow) {
    groupsAllow_ = groupsAllow;
    if (!IsInteractable()) pressed_ = false;
    if (Graphic* g = Target()) g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace Platform
