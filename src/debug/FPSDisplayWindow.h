#pragma once
#include "platform/core/Ref.h"
#include "ui/ScreenUI.h"

namespace Platform {
class TypeRegistry;
}

namespace CorvaleUtils {

// The screen that holds the frame-rate panel. The first window created is the one; a later one
// removes its own component (its object stays). Toggle shows or hides the window's children.
class FPSDisplayWindow : public Corvale::Brinholt::ScreenUI {
public:
    static void Register(Platform::TypeRegistry& r);

    // If the window's first child is active in the hierarchy, hides every direct child; otherwise
    // shows them all. Nothing without a window.
    static void Toggle();
    static FPSDisplayWindow* Instance() { return instance.Get(); }

protected:
    void OnCreate() override;

private:
    void ToggleOperation() { Toggle(); }
    static inline Platform::Ref<FPSDisplayWindow> instance;
};

}  // namespace CorvaleUtils
