/*
 * Animates a whole number shown in a label. AnimateValueChange wraps the label in a Ref and hands
 * it to the coroutine Count, which rewrites the text once per frame and finally sets the target.
 */
#include "utils/TextLabelExtensions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/TextLabel.h"

namespace {

Platform::Routine Count(Platform::Ref<Platform::TextLabel> text, int oldValue, int newValue, float duration) {
    const float start = Platform::Time::GameTime();
    while (true) {
        // Fetched anew after each wait, because the label may have been destroyed between frames.
        Platform::TextLabel* label = text.Get();
        if (!label) co_return;
        const float now = Platform::Time::GameTime();
        if (now > start + duration) break;
        // From 0 to 10 over 2 s, 0.5 s gives fraction 0.25 and value 2.5, shown as 2. A duration
        // of 0 skips the division and shows the target at once.
        const float fraction = duration > 0.0f ? std::min(1.0f, (now - start) / duration) : 1.0f;
        // nearbyint rounds in the default mode: to nearest, halves to even.
        const float value = static_cast<float>(oldValue) + static_cast<float>(newValue - oldValue) * fraction;
        label->SetText(std::to_string(static_cast<long>(std::nearbyint(value))));
        co_await Platform::Routine::NextFrame();
    }
    // Written from the int itself, since a float can't hold every int above 2^24 exactly.
    if (Platform::TextLabel* label = text.Get()) label->SetText(std::to_string(newValue));
}

}  // namespace

Platform::Routine TextLabelExtensions::AnimateValueChange(Platform::TextLabel* text, int oldValue,
                                                          int newValue, float duration) {
    return Count(Platform::Ref<Platform::TextLabel>(text), oldValue, newValue, duration);
}
