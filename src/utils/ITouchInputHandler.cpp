/*
 * Turns the polled state of touch 0 or the primary mouse button into the handler's start, run and
 * end calls. No state is kept here: the caller passes in whether an input is running.
 */
#include "utils/ITouchInputHandler.h"

#include "platform/input/Input.h"

namespace CorvaleResources::CorvaleUtils {

using Platform::Input;
using Platform::TouchPhase;

void ITouchInputHandler::DispatchTouch(bool inputStarted) {
    Platform::Touch touch = Input::GetTouch(0);
    if (!inputStarted) {
        if (touch.phase == TouchPhase::Began) InputStarted(touch.position);
        return;
    }
    if (touch.phase == TouchPhase::Moved) InputRuntime(touch.position);
    if (touch.phase == TouchPhase::Ended) InputEnded(touch.position);
}

// The frame of the press reports only the start, because that branch returns.
void ITouchInputHandler::DispatchMouse(bool inputStarted) {
    if (!inputStarted) {
        if (Input::GetMouseButtonDown()) InputStarted(Input::MousePosition());
        return;
    }
    if (Input::GetMouseButton()) InputRuntime(Input::MousePosition());
    if (Input::GetMouseButtonUp()) InputEnded(Input::MousePosition());
}

}  // namespace CorvaleResources::CorvaleUtils
