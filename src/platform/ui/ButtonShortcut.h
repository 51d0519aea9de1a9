#pragma once
#include <string>

#include "platform/Component.h"

namespace Platform {

class TypeRegistry;

// A keyboard key that clicks the Button on its own object, through the button's own click (the
// same authored onClick a touch runs). Only a button that is showing (its object active in the
// hierarchy) and interactable answers, so the win screen's next button and the lose screen's
// retry button can share "Return": the one of the screen that is showing is pressed. One press
// clicks at most one button (the first shortcut in update order).
class ButtonShortcut : public Component {
public:
    static void Register(TypeRegistry& r);

    std::string key = "Return";  // authored: an Input key name

protected:
    void OnUpdate() override;
};

}  // namespace Platform
