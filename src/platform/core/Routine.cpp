#include "platform/core/Routine.h"

namespace Platform {

bool Routine::Step() {
    if (Done()) return true;
    Handle h = handle_;
    while (h.promise().child) h = h.promise().child;
    // Iterative, not recursive: a long chain of nested routines that end at once must not grow the
    // stack (symmetric transfer is no tail call at -O0 or under the sanitizers).
    for (;;) {
        h.resume();
        if (!h.done()) return false;
        if (h == handle_) return true;
        Handle parent = h.promise().parent;
        parent.promise().child = {};
        h = parent;
    }
}

bool Routine::await_suspend(Handle parent) {
    handle_.promise().parent = parent;
    parent.promise().child = handle_;
    // The nested routine's first step. Anything it awaits in turn is started the same way, inside
    // this resume, so when it returns the nested routine has either paused or ended.
    handle_.resume();
    if (!handle_.done()) return true;  // it paused: the parent waits for it
    parent.promise().child = {};
    return false;  // it ended without pausing: the parent goes on now
}

}  // namespace Platform
