#pragma once
#include "platform/core/AuthoredEvent.h"
#include "platform/ui/Selectable.h"

namespace Platform {

class TypeRegistry;

// A push button: pressing tints its graphic and calls `onPress`; releasing over the button
// calls `onClick` (the authored event buttons are wired with). Nothing happens while it is not
// interactable.
class Button : public Selectable {
public:
    static void Register(TypeRegistry& r);

    AuthoredEvent onClick;
    AuthoredEvent onPress;

    // Runs the click as if the button had been pressed and released (only when interactable).
    void Click();

    void OnPointerDown(Vector2 p) override;
    void OnPointerClick(Vector2) override;
};

}  // namespace Platform
