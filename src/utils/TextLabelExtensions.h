#pragma once
#include "platform/core/Routine.h"

namespace Platform {
class TextLabel;
}

// Operations of the studio library on text labels.
class TextLabelExtensions {
public:
    // A routine (not started: the caller runs it) that counts `text` from `oldValue` to `newValue`
    // over `duration` seconds of game time: each frame the value at the elapsed fraction, rounded
    // to the nearest integer (halves to the even neighbour); `newValue` once the time is past.
    // Stops when the label is destroyed.
    static Platform::Routine AnimateValueChange(Platform::TextLabel* text, int oldValue, int newValue,
                                                float duration);
};
