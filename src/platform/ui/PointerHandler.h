#pragma once
#include "platform/core/Vector2.h"

namespace Platform {

// The pointer events the interface delivers to controls (mixed into their components).
// Positions are screen pixels (origin bottom-left). A press goes to the first handler found
// from the element under the pointer up through its parents; the drag goes to the first such
// handler that HandlesDrag (a scroll view around a button takes the drag, the button the click).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // False ignores the pointer (not interactable); the search goes on to the parents.
    virtual bool AcceptsPointer() const { return true; }
    virtual void OnPointerDown(Vector2) {}
    virtual void OnPointerUp(Vector2) {}
    // Released over the element that was pressed.
    virtual void OnPointerClick(Vector2) {}
    virtual bool HandlesDrag() const { return false; }
    virtual void OnBeginDrag(Vector2) {}
    virtual void OnDrag(Vector2 /*position*/, Vector2 /*delta*/) {}
    virtual void OnEndDrag(Vector2) {}
    // Mouse wheel: positive scrolls up.
    virtual void OnScroll(float) {}
};

}  // namespace Platform
