#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Platform {
class TypeRegistry;
}

namespace Corvale::Brinholt {

// Base of the level's full-screen overlays. A screen's direct children are its visible content:
// showing or hiding activates or deactivates each of them, in child order, while the screen's own
// object stays active and keeps listening to its events. Showing a visible screen or hiding a
// hidden one is harmless.
class ScreenUI : public Platform::Component {
public:
    virtual void Hide();
    virtual void Show();
    // Wait `delay` seconds of game time, then (de)activate the children themselves: a derived
    // screen's additions to Show or Hide are not applied. Owned by the caller's StartRoutine.
    virtual Platform::Routine HideCoroutine(float delay);
    virtual Platform::Routine ShowCoroutine(float delay);

    static void Register(Platform::TypeRegistry& r);

protected:
    void SetChildrenActive(bool active);

    // Delays for the delayed forms; not authored, and no screen of the game sets them.
    float delayShow = 0.0f;
    float delayHide = 0.0f;
};

}  // namespace Corvale::Brinholt
