#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Vector2.h"
#include "utils/ITouchInputHandler.h"

namespace Platform {
class TypeRegistry;
}

namespace CorvaleResources::CorvaleUtils {

// Follows the first touch, or the primary mouse button while no finger touches the screen, as one
// input at a time: start, move reports, end. Positions are screen pixels (Platform::Input's
// convention: origin bottom-left, y up); times are game time. The running flag and the positions
// are static, so they outlive the instance that set them.
//
// Each frame (per-frame update): with a finger on the screen the first touch is examined, else the
// mouse. A touch reports a move only in frames it moved; a held mouse button reports every frame,
// moved or not. A touch the platform cancels does not end the input: the next touch's start is not
// reported, its moves and its end count for the running input.
//
// One instance: a second one destroys its own scene object on creation.
class TouchInput2D : public Platform::Component, public ITouchInputHandler {
public:
    static inline Platform::Ref<TouchInput2D> instance;
    bool dontDestroyOnLoad = true;  // authored
    static inline bool inputStarted = false;
    float inputStartTime = 0.0f;  // game time of the running input's start
    float inputEndTime = 0.0f;    // game time of the last input's end
    float inputDuration = 0.0f;   // seconds from the start to the latest report
    static inline Platform::StaticEvent<> OnInputStart;
    static inline Platform::StaticEvent<> OnInputEnd;
    static inline Platform::StaticEvent<> OnInputMoved;
    static inline Platform::Vector2 startPositionRaw;
    static inline Platform::Vector2 endPositionRaw;
    static inline Platform::Vector2 runtimePositionRaw;  // keeps the last reported position after the end
    static inline Platform::Vector2 startPositionNormalized;
    static inline Platform::Vector2 endPositionNormalized;
    static inline Platform::Vector2 runtimePositionNormalized;

    float GetInputDuration() const { return inputDuration; }
    static Platform::Vector2 GetStartPositionRaw() { return startPositionRaw; }
    static Platform::Vector2 GetEndPositionRaw() { return endPositionRaw; }
    static Platform::Vector2 GetRuntimePositionRaw() { return runtimePositionRaw; }
    // The pixel position divided by the screen size at the moment of the call; also stored in the
    // matching normalised field. The screen's top-right corner gives (1, 1).
    static Platform::Vector2 GetStartPositionNormalized();
    static Platform::Vector2 GetEndPositionNormalized();
    static Platform::Vector2 GetRuntimePositionNormalized();

    void TouchUpdate() override;
    void MouseUpdate() override;
    void InputStarted(Platform::Vector2 inputPos) override;
    void InputRuntime(Platform::Vector2 inputPos) override;
    void InputEnded(Platform::Vector2 inputPos) override;

    // Tests: the static state back to that of a fresh run (the events keep their subscribers).
    static void ResetStaticState();
    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace CorvaleResources::CorvaleUtils
