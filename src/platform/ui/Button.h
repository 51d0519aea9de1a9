#pragma once
// Interim: the click of a push button, until the interface layer lands with the full control.
#include "platform/AuthoredEvent.h"
#include "platform/Component.h"

namespace Platform {

class TypeRegistry;

class Button : public Component {
public:
    static void Register(TypeRegistry& r);

    AuthoredEvent onClick;
    bool interactable = true;

    bool IsInteractable() const { return interactable; }
    // Runs the click as if the button had been pressed and released (only when interactable).
    void Click();
};

}  // namespace Platform
