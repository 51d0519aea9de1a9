#pragma once
#include "platform/core/Vector3.h"

namespace Platform {
class PositionConstraint;
class Transform;
}  // namespace Platform

// Points a position constraint at one transform, or clears its sources.
class PositionConstraintExtensions {
public:
    // Source 0 becomes `newTransform` at weight 1 (added when there is none; further sources stay),
    // the offset becomes `offset` and the constraint is switched on.
    static void SetConstraint(Platform::PositionConstraint* posConstraint, Platform::Transform* newTransform,
                              Platform::Vector3 offset);
    // Removes every source; the constraint stays switched on if it was.
    static void ClearConstraint(Platform::PositionConstraint* posConstraint);
};
