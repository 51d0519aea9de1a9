#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/StaticEvent.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"

union SDL_Event;
struct _SDL_GameController;

namespace Platform {

// The engine system that fills Input at the start of every frame (BeginFrame, before the physics
// steps). Events come from three sources, merged in the order they arrive:
//   - an input script (LoadScript, PlayScript): each line once the frame's game time reaches its t;
//   - the platform (SDL events), when polling is on, which it is for windowed engines;
//   - tests (Inject): applied at the next frame.
// A frame applies the waiting events in order, stopping before the first one that would be a
// second transition of the same finger, key or mouse button in this frame (Input.h); that one and
// everything after it wait for the next frame. A quit request from the platform calls
// Engine::Quit().
//
// Desktop mouse and touch are kept apart: the platform's mouse events made from touches, and its
// touches made from the mouse, are switched off or ignored. Components that treat both alike
// (the touch input of the studio library, the on-screen joystick) read both.
//
// One InputSystem at a time; it must not outlive its engine. Create it after the engine and add it
// with Engine::AddSystem; it removes itself from the engine when destroyed.
class InputSystem final : public EngineSystem {
public:
    // Polls the platform's events when the engine is not headless.
    explicit InputSystem(Engine& engine);
    InputSystem(Engine& engine, bool pollPlatformEvents);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Plays the script at `path` from now on. False with `error` set (the file and the line) when
    // it can't be read or a line is bad; nothing is played then.
    bool LoadScript(const std::string& path, std::string& error);
    void PlayScript(std::vector<InputScript::Entry> entries);
    // Every script line has been applied (true with no script).
    bool ScriptFinished() const { return nextEntry_ >= script_.size() && pending_.empty(); }
    // Frame lines of the script not yet used (each sets the length of one coming frame).
    size_t FrameTimesLeft() const { return frameTimes_.size() - nextFrameTime_; }

    // Writes every event applied from now on as an input script. False with `error` set when the
    // file can't be created.
    bool StartRecording(const std::string& path, std::string& error);
    void StopRecording() { recorder_.Close(); }

    // Queues an event for the next frame (tests; tools).
    void Inject(const InputEvent& e) { pending_.push_back(e); }

    // The first game controller that is connected while platform events are polled: its left
    // stick and buttons reach Input (GamepadStick, GetGamepadButton...). One line in the log when
    // one connects or goes. Rumbles it (strength 0..1); false with no controller, or one that
    // can't rumble.
    bool GamepadConnected() const { return gamepad_ != nullptr; }
    // Starts SDL's game controller support, with platform events only. Not in the constructor:
    // it scans the system's devices (a few to ten milliseconds), which the game does once its
    // first frame is on the screen.
    void StartGamepads();
    bool RumbleGamepad(float strength, float seconds);

    // Receives the platform's window events (resizes, focus, exposure): the renderer sets it.
    std::function<void(const SDL_Event&)> onWindowEvent;

    // Raised at the end of every BeginFrame, once Input holds the frame's state, for input
    // consumers that must act before the frame's physics steps (the on-screen joystick).
    static inline StaticEvent<> OnInputFrame;

    void BeginFrame() override;

private:
    void PollPlatform();
    void OpenGamepad(int deviceIndex);
    void CloseGamepad();
    void Translate(const SDL_Event& e);
    int FingerFor(int64_t device, int64_t finger, bool create);

    Engine& engine_;
    bool poll_ = false;
    bool initedEvents_ = false;    // this system initialised SDL's event subsystem
    bool initedGamepads_ = false;  // ... and its game controller subsystem
    _SDL_GameController* gamepad_ = nullptr;
    int32_t gamepadId_ = -1;         // the open controller's joystick instance id
    float stickX_ = 0, stickY_ = 0;  // its left stick as last reported, -1..1, y up
    bool stickMoved_ = false;
    void ScheduleNextFrameTime();

    std::vector<InputScript::Entry> script_;  // events only
    size_t nextEntry_ = 0;
    std::vector<float> frameTimes_;  // the script's frame lines, in order
    size_t nextFrameTime_ = 0;
    std::deque<InputEvent> pending_;
    InputRecorder recorder_;
    std::map<std::pair<int64_t, int64_t>, int> fingers_;  // platform (device, finger) -> our finger id
    int nextFinger_ = 0;
};

}  // namespace Platform
