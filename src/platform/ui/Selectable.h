#pragma once
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

class TypeRegistry;
class Graphic;

// The looks a control shows.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
// How a control shows its state: tinting its target graphic (the only kind the platform draws),
// or none. SpriteSwap and Animation can be authored but change nothing here.
enum class SelectableTransition { None, ColorTint, SpriteSwap, Animation };

// Base of the controls: an `interactable` flag and the colour block of its target graphic: one
// colour per state, a multiplier applied to them and the fade between them (real time, seconds;
// 0 changes at once, as the game's controls do). A control is interactable when its own flag and
// every canvas group above it allow it. The look changes through DoStateTransition, called when
// the state changes (the first time at once); controls may override it.
class Selectable : public Component, public PointerHandler {
public:
    // Adds the fields every control shares to a control's registration.
    template <class Builder>
    static void AddFields(Builder& b) {
        b.Field("interactable", &Selectable::interactable)
            .Field("normalColor", &Selectable::normalColor)
            .Field("pressedColor", &Selectable::pressedColor)
            .Field("disabledColor", &Selectable::disabledColor)
            .Field("targetGraphic", &Selectable::targetGraphic)
            .Field("highlightedColor", &Selectable::highlightedColor)
            .Field("selectedColor", &Selectable::selectedColor)
            .Field("colorMultiplier", &Selectable::colorMultiplier)
            .Field("fadeDuration", &Selectable::fadeDuration)
            .EnumField("transition", &Selectable::transition,
                       {{"None", SelectableTransition::None},
                        {"ColorTint", SelectableTransition::ColorTint},
                        {"SpriteSwap", SelectableTransition::SpriteSwap},
                        {"Animation", SelectableTransition::Animation}});
    }

    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledColor{0.75f, 0.75f, 0.75f, 0.55f};
    Ref<Graphic> targetGraphic;  // default: the first Graphic on the same object
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.0f;
    SelectableTransition transition = SelectableTransition::ColorTint;

    void SetInteractable(bool on) { interactable = on; }
    bool IsInteractable() const { return interactable && groupsAllow_; }
    bool IsPressed() const { return pressed_; }

    bool AcceptsPointer() const override { return IsActiveAndEnabled() && IsInteractable(); }
    void OnPointerDown(Vector2) override;
    void OnPointerUp(Vector2) override;

    // Called by the canvas layout pass with the canvas groups' verdict; updates the tint.
    void ApplyState(bool groupsAllow);
    SelectionState CurrentSelectionState() const;
    // The colour block's colour of a state (before the multiplier).
    Color StateColor(SelectionState state) const;

protected:
    void OnCreate() override;
    Graphic* Target() const;
    // Shows `state`: the default tints the target graphic with the state's colour times the
    // multiplier, fading over fadeDuration unless `instant`.
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    bool groupsAllow_ = true;
    bool pressed_ = false;
    bool stateShown_ = false;  // DoStateTransition ran at least once
    SelectionState shownState_ = SelectionState::Normal;
};

}  // namespace Platform
