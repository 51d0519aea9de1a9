#pragma once
#include <string>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;

// A keyboard key, or a game controller button, that clicks the Button on its own object, through
// the button's own click (the same authored onClick a touch runs). Only a button that is showing
// (its object active in the hierarchy), interactable and not covered answers, so the win screen's
// next button and the lose screen's retry button can share "Return": the one of the screen that
// is showing is pressed. Covered: a touch at the button's centre would land on another element
// (a settings panel over the win screen, say). One press clicks at most one button (the first
// shortcut in update order). On an object without a Button, the shortcut runs its own `onPress`
// instead, while the object is showing (the start prompt, which has no button).
class ButtonShortcut : public Component {
public:
    static void Register(TypeRegistry& r);

    std::string key = "Return";  // authored: an Input key name; "" for none
    std::string gamepadButton;   // authored: a gamepad button name ("South"); "" for none
    AuthoredEvent onPress;       // for an object without a Button

protected:
    void OnUpdate() override;

private:
    bool Claim(const std::string& input);
};

}  // namespace Platform
