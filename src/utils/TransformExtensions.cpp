/*
 * Moves a transform's position, rotation or scale smoothly to a target over game time. The four
 * public forms build the same coroutine, Smooth, with a bit mask that selects the values to write.
 * It records the start values in its first step, blends from them once per frame using Ease, and
 * writes the exact target at the end. Values outside the mask are left alone, so routines that
 * change different parts can run side by side.
 */
#include "utils/TransformExtensions.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using Platform::Quaternion;
using Platform::Ref;
using Platform::Routine;
using Platform::Time;
using Platform::Transform;
using Platform::Vector3;

namespace {
// Separate bits, so forms can be combined with |.
enum Parts { kPosition = 1, kRotation = 2, kScale = 4 };

// One routine for the four forms; `parts` says which values it changes.
Routine Smooth(Ref<Transform> target, int parts, Vector3 position, Quaternion rotation, Vector3 scale,
               float duration) {
    // The routine may first run some time after it was built, when the transform may already be
    // gone.
    Transform* t = target.Get();
    if (!t) co_return;
    const float initialTime = Time::GameTime();
    const Vector3 startPosition = t->Position();
    const Quaternion startRotation = t->Rotation();
    const Vector3 startScale = t->LocalScale();
    for (;;) {
        // The pointer must not be carried over a wait; the Ref is asked again each frame.
        t = target.Get();
        if (!t) co_return;
        const float now = Time::GameTime();
        // Written as a negated less-than so that a NaN duration also ends the loop instead of
        // running forever.
        if (!(now < initialTime + duration)) break;
        const float s = TransformExtensions::Ease(now - initialTime, duration);
        // Blended from the recorded start, not from the current position, so rounding doesn't
        // build up and anything else that moves the transform meanwhile is overwritten.
        if (parts & kPosition) t->SetPosition(startPosition + (position - startPosition) * s);
        if (parts & kRotation) t->SetRotation(Quaternion::Lerp(startRotation, rotation, s));
        if (parts & kScale) t->SetLocalScale(startScale + (scale - startScale) * s);
        co_await Routine::NextFrame();
    }
    // The last blended step falls short of the target, so the exact values are set here.
    if (parts & kPosition) t->SetPosition(position);
    if (parts & kRotation) t->SetRotation(rotation);
    if (parts & kScale) t->SetLocalScale(scale);
}
}  // namespace

float TransformExtensions::Ease(float elapsed, float duration) {
    // A duration of 0 or less counts as finished, which also avoids dividing by zero. For 0.5 s of
    // 2 s, u is 0.25 and the result 0.1875 - 0.03125 = 0.15625.
    const float u = duration > 0 ? Platform::MathUtil::Clamp01(elapsed / duration) : 1.0f;
    return 3 * u * u - 2 * u * u * u;
}

Routine TransformExtensions::SmoothRotation(Transform* transform, Quaternion rotation, float duration) {
    // The position and scale arguments are placeholders that the mask keeps from being written.
    return Smooth(transform, kRotation, {}, rotation, {}, duration);
}

Routine TransformExtensions::SmoothMovement(Transform* transform, Vector3 position, float duration) {
    return Smooth(transform, kPosition, position, Quaternion::Identity(), {}, duration);
}

Routine TransformExtensions::SmoothMovementAndRotation(Transform* transform, Vector3 position,
                                                       Quaternion rotation, float duration) {
    return Smooth(transform, kPosition | kRotation, position, rotation, {}, duration);
}

Routine TransformExtensions::SmoothLocalScale(Transform* transform, Vector3 localScale, float duration) {
    return Smooth(transform, kScale, {}, Quaternion::Identity(), localScale, duration);
}
