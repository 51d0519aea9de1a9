#pragma once
#include "platform/core/Vector3.h"

namespace Platform {

// One point of a spline path, in world space.
struct SplineSample {
    Vector3 position;
    Vector3 direction;      // unit tangent, in the direction of travel
    float distance = 0.0f;  // world units from the start, along the path
    float percent = 0.0f;   // distance over the path's length, 0..1
};

}  // namespace Platform
