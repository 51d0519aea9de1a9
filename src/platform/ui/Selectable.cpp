/*
 * Tracks whether a control is pressed or blocked and turns that into a colour on its target
 * graphic. Pointer events and the canvas layout pass both go through ApplyState, which works out
 * the state and calls DoStateTransition only when it differs from the one shown.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace Platform {

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Graphic* Selectable::Target() const {
    return targetGraphic.Get();
}

void Selectable::OnPointerDown(Vector2) {
    pressed_ = true;
    // A pointer event brings no group verdict, so the last stored one is passed again.
    ApplyState(groupsAllow_);
}

void Selectable::OnPointerUp(Vector2) {
    pressed_ = false;
    ApplyState(groupsAllow_);
}

// Yields only Disabled, Pressed or Normal, and Disabled wins over a held press.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState state) const {
    switch (state) {
        case SelectionState::Normal:
            return normalColor;
        case SelectionState::Highlighted:
            return highlightedColor;
        case SelectionState::Pressed:
            return pressedColor;
        case SelectionState::Selected:
            return selectedColor;
        case SelectionState::Disabled:
            return disabledColor;
    }
    return normalColor;
}

void Selectable::ApplyState(bool groupsAllow) {
    groupsAllow_ = groupsAllow;
    // A control blocked while held loses its press, so it comes back as Normal rather than
    // Pressed.
    if (!IsInteractable()) pressed_ = false;
    SelectionState state = CurrentSelectionState();
    // Only a change starts a transition, so a fade runs its course across layout passes.
    if (stateShown_ && state == shownState_) return;
    const bool instant = !stateShown_;
    stateShown_ = true;
    shownState_ = state;
    DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != SelectableTransition::ColorTint) return;
    if (Graphic* g = Target())
        g->CrossFadeColor(StateColor(state) * colorMultiplier, instant ? 0.0f : fadeDuration, true, true);
}

}  // namespace Platform
