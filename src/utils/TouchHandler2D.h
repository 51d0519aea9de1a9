#pragma once
// Interim: only the static events of the touch classifier, so that the tap-to-play prompt can
// listen to OnSwipe. The classifier itself (taps, moves, swipes from TouchInput2D) replaces this.
#include "platform/Component.h"
#include "platform/StaticEvent.h"
#include "platform/Vector2.h"

namespace CorvaleResources::CorvaleUtils {

class TouchHandler2D : public Platform::Component {
public:
    // Movement in screen pixels since the previous report.
    static inline Platform::StaticEvent<Platform::Vector2> OnMove;
    static inline Platform::StaticEvent<> OnTapped;
    // A move report at a changed position.
    static inline Platform::StaticEvent<> OnSwipe;
};

}  // namespace CorvaleResources::CorvaleUtils
