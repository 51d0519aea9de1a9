#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/StaticEvent.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "support/EngineFixture.h"
#include "utils/TouchInput2D.h"
#include "utils/TouchInput3D.h"

namespace Testing {

// Counts the raises of a static (or per-instance) event while alive.
template <class Event>
class RaiseCounter {
public:
    explicit RaiseCounter(Event& e) : event_(e) {
        event_.JoinFunction(this, [this](auto&&...) { ++count; });
    }
    ~RaiseCounter() { event_.LeaveFunction(this); }
    RaiseCounter(const RaiseCounter&) = delete;
    RaiseCounter& operator=(const RaiseCounter&) = delete;
    int Take() { return std::exchange(count, 0); }
    int count = 0;

private:
    Event& event_;
};

// EngineFixture plus an InputSystem that polls nothing: tests send events with Send, and each is
// applied at the start of the next frame. The touch input components' static state starts clean.
class InputFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetStatics();
        MakeInput();
    }
    void TearDown() override {
        input.reset();
        EngineFixture::TearDown();
        ResetStatics();
    }
    // A new engine whose frames last `seconds` (a binary fraction such as 1/64 keeps sums of
    // frame times exact, so durations can be compared with thresholds).
    void UseFrameDelta(float seconds) {
        input.reset();
        engine.reset();
        Platform::EngineOptions o;
        o.headless = true;
        o.seed = 1234;
        o.assetDir = AssetDir();
        o.frameDelta = seconds;
        engine = std::make_unique<Platform::Engine>(o);
        MakeInput();
    }
    // The InputSystem polls the platform's (SDL's) event queue from now on; tests push SDL events.
    void UsePlatformEvents() {
        input.reset();
        input = std::make_unique<Platform::InputSystem>(*engine, true);
        input->StartGamepads();
        engine->AddSystem(input.get());
    }
    void Send(const Platform::InputEvent& e) { input->Inject(e); }
    // Sends the events, then runs one frame (which applies them).
    void Frame(std::initializer_list<Platform::InputEvent> events = {}) {
        for (auto& e : events) Send(e);
        Frames(1);
    }

    std::unique_ptr<Platform::InputSystem> input;

private:
    void MakeInput() {
        input = std::make_unique<Platform::InputSystem>(*engine, false);
        engine->AddSystem(input.get());
    }
    static void ResetStatics() {
        CorvaleResources::CorvaleUtils::TouchInput2D::ResetStaticState();
        CorvaleResources::CorvaleUtils::TouchInput3D::ResetStaticState();
        CorvaleResources::CorvaleUtils::TouchInput3D::findMainCamera = nullptr;
        CorvaleResources::CorvaleUtils::TouchInput3D::screenPointToRay = nullptr;
        CorvaleResources::CorvaleUtils::TouchInput3D::rayCast = nullptr;
    }
};

}  // namespace Testing
