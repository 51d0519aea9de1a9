#include "platform/input/InputSystem.h"

#include "platform/Preferences.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyNames.h"

namespace Platform {

namespace {
InputSystem* gSystem = nullptr;

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// The size of the window in the units of its mouse coordinates (points, not pixels on high-density
// screens). Events without a window (pushed ones) are taken to be in screen pixels.
void WindowSize(uint32_t windowId, double& w, double& h) {
    int iw = 0, ih = 0;
    if (SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr)
        SDL_GetWindowSize(win, &iw, &ih);
    if (iw <= 0 || ih <= 0) {
        iw = Screen::Width();
        ih = Screen::Height();
    }
    w = iw > 0 ? iw : 1;
    h = ih > 0 ? ih : 1;
}
}  // namespace

InputSystem::InputSystem(Engine& engine) : InputSystem(engine, !engine.Options().headless) {}

InputSystem::InputSystem(Engine& engine, bool pollPlatformEvents)
    : engine_(engine), poll_(pollPlatformEvents) {
    assert(!gSystem && "one InputSystem at a time");
    gSystem = this;
    InputState::Get().Reset();
    if (poll_) {
        // Normal priority: the environment (SDL_MOUSE_TOUCH_EVENTS=1 under a test X server) still wins.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
                initedEvents_ = true;
            } else {
                Log::Error(std::string("input: SDL events are unavailable: ") + SDL_GetError());
                poll_ = false;
            }
        }
    }
}

InputSystem::~InputSystem() {
    engine_.RemoveSystem(this);
    recorder_.Close();
    InputState::Get().Reset();
    if (initedEvents_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    gSystem = nullptr;
}

bool InputSystem::LoadScript(const std::string& path, std::string& error) {
    auto entries = InputScript::Load(path, error);
    if (!entries) return false;
    PlayScript(std::move(*entries));
    return true;
}

void InputSystem::PlayScript(std::vector<InputScript::Entry> entries) {
    script_.clear();
    frameTimes_.clear();
    for (auto& e : entries) {
        if (e.frameTime > 0) frameTimes_.push_back(e.frameTime);
        else script_.push_back(std::move(e));
    }
    nextEntry_ = 0;
    nextFrameTime_ = 0;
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
    recorder_.WriteFrame(now, engine_.GetClock().unscaledDeltaTime);
    while (nextEntry_ < script_.size() && script_[nextEntry_].t <= now)
        pending_.push_back(script_[nextEntry_++].event);
    if (poll_) PollPlatform();

    const int w = Screen::Width(), h = Screen::Height();
    while (!pending_.empty()) {
        InputState::Result r = state.Apply(pending_.front(), w, h);
        if (r == InputState::Result::Deferred) break;
        if (r == InputState::Result::Applied) recorder_.Write(now, pending_.front());
        pending_.pop_front();
    }
    recorder_.Flush();
    if (OnInputFrame.HasSubscribers()) OnInputFrame.Raise();
}

void InputSystem::PollPlatform() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
}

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
            if (e.key.repeat) break;
            std::string name = KeyNames::FromKeycode(e.key.keysym.sym);
            if (name.empty()) break;
            pending_.push_back(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(std::move(name))
                                                     : InputEvent::KeyUp(std::move(name)));
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            double w, h;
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
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window, y down.
            double x = Clamp01(e.tfinger.x), y = Clamp01(1.0 - e.tfinger.y);
            int finger = FingerFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) break;
            if (e.type == SDL_FINGERDOWN)
                pending_.push_back(InputEvent::TouchDown(x, y, finger));
            else if (e.type == SDL_FINGERMOTION)
                pending_.push_back(InputEvent::TouchMove(x, y, finger));
            else {
                pending_.push_back(InputEvent::TouchUp(x, y, finger));
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Platform
