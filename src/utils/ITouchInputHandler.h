#pragma once
#include "platform/core/Vector2.h"

namespace CorvaleResources::CorvaleUtils {

// What the touch input components do each frame; positions are screen pixels (bottom-left origin).
class ITouchInputHandler {
public:
    virtual ~ITouchInputHandler() = default;
    // Examine the first touch for this frame.
    virtual void TouchUpdate() = 0;
    // Examine the primary mouse button for this frame.
    virtual void MouseUpdate() = 0;
    // An input began at inputPos.
    virtual void InputStarted(Platform::Vector2 inputPos) = 0;
    // A running input is at inputPos.
    virtual void InputRuntime(Platform::Vector2 inputPos) = 0;
    // The input ended at inputPos.
    virtual void InputEnded(Platform::Vector2 inputPos) = 0;

protected:
    // The shared reading of one frame's first touch or primary mouse button: before an input has
    // started only a press starts one; after that moves report and a release ends it.
    void DispatchTouch(bool inputStarted);
    void DispatchMouse(bool inputStarted);
};

}  // namespace CorvaleResources::CorvaleUtils
