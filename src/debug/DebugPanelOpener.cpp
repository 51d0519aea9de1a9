/*
 * Opens or closes a debug panel on a key press or a long hold in one screen corner. OnUpdate
 * tracks the hold and calls Toggle, which only raises onOpen or onClose; showing or hiding the
 * panel is left to the listeners. With no panel set, Toggle raises onOpen.
 */
#include "debug/DebugPanelOpener.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"

namespace CorvaleUtils {

using Platform::Input;

void DebugPanelOpener::Register(Platform::TypeRegistry& r) {
    r.AddComponent<DebugPanelOpener>("DebugPanelOpener")
        .Field("key", &DebugPanelOpener::key)
        .Field("holdSeconds", &DebugPanelOpener::holdSeconds)
        .Field("cornerFraction", &DebugPanelOpener::cornerFraction)
        .Field("panel", &DebugPanelOpener::panel)
        .Field("onOpen", &DebugPanelOpener::onOpen)
        .Field("onClose", &DebugPanelOpener::onClose)
        .Operation("Toggle", &DebugPanelOpener::Toggle);
}

void DebugPanelOpener::Toggle() {
    Platform::SceneObject* p = panel.Get();
    if (p && p->ActiveInHierarchy())
        onClose.Invoke();
    else
        onOpen.Invoke();
}

void DebugPanelOpener::OnUpdate() {
    bool down = false;
    Platform::Vector2 at;
    // The first touch takes precedence, and the mouse is read only when there is no touch.
    if (Input::TouchCount() > 0) {
        Platform::Touch t = Input::GetTouch(0);
        down = t.phase != Platform::TouchPhase::Ended && t.phase != Platform::TouchPhase::Canceled;
        at = t.position;
    } else {
        down = Input::GetMouseButton();
        at = Input::MousePosition();
    }
    const float w = static_cast<float>(Platform::Screen::Width()),
                h = static_cast<float>(Platform::Screen::Height());
    // Measured from the shorter side, so the area is square: 1920 by 1080 with a fraction of 0.1
    // gives 108, meaning x up to 108 and y from 972.
    const float corner = std::min(w, h) * cornerFraction;
    const bool inCorner = at.x <= corner && at.y >= h - corner;
    const float now = Platform::Time::RealTime();
    if (down && inCorner) {
        if (!holding_) {
            holding_ = true;
            fired_ = false;
            holdStart_ = now;
        } else if (!fired_ && now - holdStart_ >= holdSeconds) {
            // Limits a hold to one toggle. Releasing or leaving the corner clears holding_, and
            // the next press there starts the time afresh.
            fired_ = true;
            Toggle();
        }
    } else {
        holding_ = false;
    }
    if (Input::GetKeyDown(key)) Toggle();
}

}  // namespace CorvaleUtils
