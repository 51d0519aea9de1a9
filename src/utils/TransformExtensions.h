#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"

namespace Platform {
class Transform;
}

// Eased timed changes of a transform toward a fixed target: world rotation, world position, both,
// or local scale. Each only builds its routine; start it on a component (StartRoutine) or await
// it in a routine of your own. The start value is taken in the first step (game time), the change
// follows smoothstep (3u^2 - 2u^3, so it starts and ends at rest) and the step in which `duration`
// seconds of game time are up sets the target exactly and ends; a duration of 0 or less sets it
// in the first step. A transform destroyed meanwhile ends the routine.
class TransformExtensions {
public:
    static Platform::Routine SmoothRotation(Platform::Transform* transform, Platform::Quaternion rotation,
                                            float duration);
    static Platform::Routine SmoothMovement(Platform::Transform* transform, Platform::Vector3 position,
                                            float duration);
    static Platform::Routine SmoothMovementAndRotation(Platform::Transform* transform,
                                                       Platform::Vector3 position,
                                                       Platform::Quaternion rotation, float duration);
    static Platform::Routine SmoothLocalScale(Platform::Transform* transform, Platform::Vector3 localScale,
                                              float duration);

    // The eased fraction of the way at `elapsed` seconds of `duration`: smoothstep of the clamped ratio.
    static float Ease(float elapsed, float duration);
};
