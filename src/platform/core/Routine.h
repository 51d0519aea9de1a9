#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace Platform {

// A timed routine: a C++20 coroutine that the frame loop advances between the per-frame update and
// the late update. Inside a routine:
//   co_await Routine::NextFrame();   // pause; resume in the next frame's routine phase
//   co_await SomeOtherRoutine(...);   // start a nested routine now and wait for its end
// Rules the runner keeps:
// - A routine is built suspended; starting it (Component::StartRoutine, or awaiting it) runs its
//   first step inside that call.
// - Awaiting a nested routine that ends without pausing continues at once, without a frame's delay.
//   A nested routine that pauses hands control back to the routine that waits for it in the frame
//   in which it ends.
// - A routine owned by a component is dropped (its frame destroyed, no further step) when the
//   component is destroyed or its scene object becomes inactive. Disabling the component alone
//   keeps it running.
// - Do not write coroutine lambdas that capture: the frame keeps a pointer to the lambda object,
//   not copies of its captures. Pass state as parameters; they are copied into the frame.
class Routine {
public:
    struct promise_type {
        std::coroutine_handle<promise_type> parent;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    struct NextFrameAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };
    static NextFrameAwaiter NextFrame() { return {}; }

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    // Runs one step: resumes the innermost routine that waits, and hands control up the chain as
    // nested routines end. Returns true when the whole routine has ended.
    bool Step();
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    // Awaiting a routine from inside another one.
    bool await_ready() const noexcept { return Done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

}  // namespace Platform
