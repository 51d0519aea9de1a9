/*
 * Collects input from SDL and from a script into one queue and applies it to InputState once per
 * frame. BeginFrame queues the script events that are due, then the platform's, and applies them
 * in order until one has to wait for the next frame. Events that took effect go to the recorder,
 * and subscribers are told last, when the frame's state is complete. Frame lengths from a script
 * take a separate path: each is handed to the engine one frame ahead.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Time.h"
#include "platform/input/GamepadButtons.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyNames.h"

namespace Platform {

namespace {
// Set while an InputSystem exists. Two at once would share, and reset, the single InputState.
InputSystem* gSystem = nullptr;

// Keeps positions outside the window, as in a drag beyond its edge, within the 0..1 that script
// lines accept.
double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// The size of the window in the units of its mouse coordinates (points, not pixels on high-density
// screens). Events without a window (pushed ones) are taken to be in screen pixels.
void WindowSize(uint32_t windowId, double& w, double& h) {
    int iw = 0, ih = 0;
    if (SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr)
        SDL_GetWindowSize(win, &iw, &ih);
    // Covers a missing or unknown window as well as one that reports no size.
    if (iw <= 0 || ih <= 0) {
        iw = Screen::Width();
        ih = Screen::Height();
    }
    // Callers divide by these, so neither may be 0.
    w = iw > 0 ? iw : 1;
    h = ih > 0 ? ih : 1;
}
}  // namespace

// A headless engine polls no platform events, so its input comes from scripts alone.
InputSystem::InputSystem(Engine& engine) : InputSystem(engine, !engine.Options().headless) {}

InputSystem::InputSystem(Engine& engine, bool pollPlatformEvents)
    : engine_(engine), poll_(pollPlatformEvents) {
    assert(!gSystem && "one InputSystem at a time");
    gSystem = this;
    // Clears what an earlier instance or test left pressed.
    InputState::Get().Reset();
    if (poll_) {
        // Normal priority: the environment (SDL_MOUSE_TOUCH_EVENTS=1 under a test X server) still wins.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // With both hints off, SDL doesn't make mouse events from touches or touches from the
        // mouse, so one action isn't counted twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // Starts the subsystem only if nobody else has, and remembers it, so that the destructor
        // shuts down just what this object started.
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
                initedEvents_ = true;
            } else {
                Log::Error(std::string("input: SDL events are unavailable: ") + SDL_GetError());
                // Scripts still play without SDL events; only polling is given up.
                poll_ = false;
            }
        }
    }
}

void InputSystem::StartGamepads() {
    // Without game controller support (no device access) the game plays on with the others.
    if (poll_ && !SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        initedGamepads_ = true;
    // Controllers present now arrive as device-added events.
}

// The order matters: the state is reset before CloseGamepad, so no held buttons are left to queue
// releases for, and the controller is closed before its subsystem shuts down.
InputSystem::~InputSystem() {
    engine_.RemoveSystem(this);
    recorder_.Close();
    InputState::Get().Reset();
    CloseGamepad();
    if (initedGamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (initedEvents_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    gSystem = nullptr;
}

bool InputSystem::LoadScript(const std::string& path, std::string& error) {
    // The whole file is checked before anything is replaced, so a failed load leaves a script that
    // is already playing as it was.
    auto entries = InputScript::Load(path, error);
    if (!entries) return false;
    PlayScript(std::move(*entries));
    return true;
}

// Splits the entries into events and frame lengths, each keeping its order. BeginFrame relies on
// the events being sorted by time, which Parse ensures; a list built by hand has to be sorted too.
void InputSystem::PlayScript(std::vector<InputScript::Entry> entries) {
    script_.clear();
    frameTimes_.clear();
    for (auto& e : entries) {
        if (e.frameTime > 0)
            frameTimes_.push_back(e.frameTime);
        else
            script_.push_back(std::move(e));
    }
    nextEntry_ = 0;
    nextFrameTime_ = 0;
    // Hands over the first length at once, so that it is in place before the first replayed frame;
    // each BeginFrame then supplies the one after.
    ScheduleNextFrameTime();
}

void InputSystem::ScheduleNextFrameTime() {
    if (nextFrameTime_ < frameTimes_.size()) engine_.SetScriptedFrameDelta(frameTimes_[nextFrameTime_++]);
}

bool InputSystem::StartRecording(const std::string& path, std::string& error) {
    return recorder_.Open(path, error);
}

void InputSystem::BeginFrame() {
    InputState& state = InputState::Get();
    state.BeginFrame();
    // This frame's clock has advanced already: what the script says of frame lengths is for the next.
    ScheduleNextFrameTime();
    const float now = engine_.GetClock().time;
    // Written for every frame, even one without events, because a replay matches frame lines to
    // frames by count.
    recorder_.WriteFrame(now, engine_.GetClock().unscaledDeltaTime);
    // Takes everything that has come due, not just one entry: with t at 1.00 and 1.01 and the
    // clock at 1.02, both are queued in this frame.
    while (nextEntry_ < script_.size() && script_[nextEntry_].t <= now)
        pending_.push_back(script_[nextEntry_++].event);
    if (poll_) PollPlatform();

    const int w = Screen::Width(), h = Screen::Height();
    while (!pending_.empty()) {
        InputState::Result r = state.Apply(pending_.front(), w, h);
        // Stops the whole queue, not just this event. With M down, M up and N down queued, only M
        // down is applied now; the other two follow in the next frame, in their order.
        if (r == InputState::Result::Deferred) break;
        // Recorded with the time of the frame that applied it, not of its arrival, so an event
        // that had to wait is replayed in the frame where it took effect.
        if (r == InputState::Result::Applied) recorder_.Write(now, pending_.front());
        pending_.pop_front();
    }
    // Once per frame, after its last line, so a failed write is noticed within the frame.
    recorder_.Flush();
    if (OnInputFrame.HasSubscribers()) OnInputFrame.Raise();
}

void InputSystem::PollPlatform() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
    // A stick reports each axis apart, many times a frame: one event a frame with both.
    if (stickMoved_) pending_.push_back(InputEvent::GamepadStick(stickX_, stickY_));
    stickMoved_ = false;
}

// One controller is used at a time: while it is open, others that are plugged in are passed over.
void InputSystem::OpenGamepad(int deviceIndex) {
    if (gamepad_ || !SDL_IsGameController(deviceIndex)) return;
    gamepad_ = SDL_GameControllerOpen(deviceIndex);
    if (!gamepad_) {
        Log::Warning(std::string("input: a game controller can't be opened: ") + SDL_GetError());
        return;
    }
    // Device-added events carry a device index, but axis, button and removal events carry this
    // instance id, so it is kept to match them.
    gamepadId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_));
    const char* name = SDL_GameControllerName(gamepad_);
    Log::Info(std::string("input: game controller connected: ") + (name ? name : "unnamed"));
}

void InputSystem::CloseGamepad() {
    if (!gamepad_) return;
    SDL_GameControllerClose(gamepad_);
    gamepad_ = nullptr;
    gamepadId_ = -1;
    // Whatever it held is let go.
    stickX_ = stickY_ = 0;
    stickMoved_ = false;
    // The releases go through the queue like any other event, so they are recorded and take their
    // turn. The loop below only reads the held list; the buttons leave it when the queued events
    // are applied.
    pending_.push_back(InputEvent::GamepadStick(0, 0));
    for (const std::string& b : InputState::Get().gamepadHeld) pending_.push_back(InputEvent::GamepadUp(b));
}

bool InputSystem::RumbleGamepad(float strength, float seconds) {
    if (!gamepad_) return false;
    // The range 0..1 is spread over 16 bits, with the fraction cut off: 0.5 gives 32767. Both
    // motors get this level.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    // Rounded to whole milliseconds, with negative times taken as 0: 0.25 seconds becomes 250.
    const auto ms = static_cast<Uint32>(std::lround(std::max(seconds, 0.0f) * 1000.0f));
    return SDL_GameControllerRumble(gamepad_, level, level, ms) == 0;
}

// Maps SDL's pair of 64-bit ids to a small number. Numbers only count up, so a later touch doesn't
// get that of an earlier one. Without `create` an unknown finger gives -1, so motion or a lift
// with no touch-down before it is dropped.
int InputSystem::FingerFor(int64_t device, int64_t finger, bool create) {
    auto key = std::make_pair(device, finger);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    return fingers_[key] = nextFinger_++;
}

void InputSystem::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            engine_.Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // The system may end a backgrounded game without warning: put the store on disk now.
            Preferences::Flush();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                Preferences::Flush();
            if (onWindowEvent) onWindowEvent(e);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is no new press; Apply would ignore it anyway, as the key is already
            // held.
            if (e.key.repeat) break;
            std::string name = KeyNames::FromKeycode(e.key.keysym.sym);
            if (name.empty()) break;
            pending_.push_back(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(std::move(name))
                                                     : InputEvent::KeyUp(std::move(name)));
            break;
        }
        case SDL_MOUSEMOTION: {
            // Made by SDL from a touch, which arrives as a finger event of its own.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            double w, h;
            // The sizes are doubles, so the divisions keep their fractions. SDL counts y from the
            // top and scripts from the bottom: in an 800 x 600 window, the point (200, 150)
            // becomes (0.25, 0.75).
            WindowSize(e.motion.windowID, w, h);
            pending_.push_back(InputEvent::MouseMove(Clamp01(e.motion.x / w), Clamp01(1.0 - e.motion.y / h)));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            double w, h;
            WindowSize(e.button.windowID, w, h);
            double x = Clamp01(e.button.x / w), y = Clamp01(1.0 - e.button.y / h);
            pending_.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(x, y)
                                                             : InputEvent::MouseUp(x, y));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenGamepad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Removal of a controller other than the open one changes nothing.
            if (gamepad_ && e.cdevice.which == gamepadId_) {
                CloseGamepad();
                Log::Info("input: game controller disconnected");
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            if (!gamepad_ || e.caxis.which != gamepadId_) break;
            // Axis values run from -32768 to 32767, so the lowest would give slightly less than -1
            // and is raised to it.
            const float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
            // Only the left stick is kept; PollPlatform turns the stored pair into one event after
            // the SDL queue is empty.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stickX_ = v, stickMoved_ = true;
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stickY_ = -v, stickMoved_ = true;  // SDL's y is down
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!gamepad_ || e.cbutton.which != gamepadId_) break;
            std::string name = GamepadButtons::FromSdlButton(e.cbutton.button);
            if (name.empty()) break;
            pending_.push_back(e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::GamepadDown(std::move(name))
                                                                  : InputEvent::GamepadUp(std::move(name)));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window, y down.
            double x = Clamp01(e.tfinger.x), y = Clamp01(1.0 - e.tfinger.y);
            // Only a touch-down may hand out a new number.
            int finger = FingerFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) break;
            if (e.type == SDL_FINGERDOWN)
                pending_.push_back(InputEvent::TouchDown(x, y, finger));
            else if (e.type == SDL_FINGERMOTION)
                pending_.push_back(InputEvent::TouchMove(x, y, finger));
            else {
                pending_.push_back(InputEvent::TouchUp(x, y, finger));
                // The queued event already holds its number, so the entry can go now, even if the
                // lift is applied frames later. SDL may use the same id again, and the next touch
                // then gets a fresh number.
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Platform
