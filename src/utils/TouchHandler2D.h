#pragma once
#include "platform/core/Component.h"
#include "platform/core/StaticEvent.h"
#include "platform/core/Vector2.h"

namespace Platform {
class TypeRegistry;
}

namespace CorvaleResources::CorvaleUtils {

// Classifies TouchInput2D's input into taps, moves and swipes. Joins TouchInput2D's three events
// before its first frame and leaves them when destroyed. Positions are read from TouchInput2D's
// raw runtime position, so the end of an input is where it was last reported, not where it lifted.
//
// A move report raises OnSwipe when its position differs from the one of the report before the
// previous one (the start position at the first two reports), and OnMove with the movement since
// the previous report unless `hasTapMaxDuration` holds it back while the input could still be a
// tap (its first 0.8 x tapMaxDuration seconds). An input that lasts at most `tapMaxDuration`
// raises OnTapped when it ends, whatever `hasTapMaxDuration` says; a short input can raise both
// OnSwipe and OnTapped.
class TouchHandler2D : public Platform::Component {
public:
    static inline Platform::StaticEvent<Platform::Vector2> OnMove;  // pixels since the previous report
    static inline Platform::StaticEvent<> OnTapped;
    static inline Platform::StaticEvent<> OnSwipe;
    bool hasTapMaxDuration = false;  // authored
    float tapMaxDuration = 0.2f;     // authored, seconds
    bool inputStarted = false;
    Platform::Vector2 inputStartPosition;
    Platform::Vector2 inputRuntimePosition;
    Platform::Vector2 inputRuntimePreviousPosition;
    Platform::Vector2 inputEndPosition;
    Platform::Vector2 inputPos;
    float inputStartTime = 0.0f;
    float inputEndTime = 0.0f;
    float inputDuration = 0.0f;

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void HandleInputStart();
    void HandleInputMoved();
    void HandleInputEnd();

    bool joined_ = false;
};

}  // namespace CorvaleResources::CorvaleUtils
