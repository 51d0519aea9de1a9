#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

class TypeRegistry;
class Graphic;

// Base of the controls: an `interactable` flag and the colour tint of its target graphic for the
// normal, pressed and disabled looks. A control is interactable when its own flag and every
// canvas group above it allow it.
class Selectable : public Component, public PointerHandler {
public:
    // Adds the fields every control shares to a control's registration.
    template <class Builder>
    static void AddFields(Builder& b) {
        b.Field("interactable", &Selectable::interactable)
            .Field("normalColor", &Selectable::normalColor)
            .Field("pressedColor", &Selectable::pressedColor)
            .Field("disabledColor", &Selectable::disabledColor)
            .Field("targetGraphic", &Selectable::targetGraphic);
    }

    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledColor{0.75f, 0.75f, 0.75f, 0.55f};
    Ref<Graphic> targetGraphic;  // default: the first Graphic on the same object

    void SetInteractable(bool on) { interactable = on; }
    bool IsInteractable() const { return interactable && groupsAllow_; }
    bool IsPressed() const { return pressed_; }

    bool AcceptsPointer() const override { return IsActiveAndEnabled() && IsInteractable(); }
    void OnPointerDown(Vector2) override;
    void OnPointerUp(Vector2) override;

    // Called by the canvas layout pass with the canvas groups' verdict; updates the tint.
    void ApplyState(bool groupsAllow);

protected:
    void OnCreate() override;
    Graphic* Target() const;

private:
    bool groupsAllow_ = true;
    bool pressed_ = false;
};

}  // namespace Platform
