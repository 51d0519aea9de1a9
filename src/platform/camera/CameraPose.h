#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace Platform {

// Where a camera is, where it looks and how wide: what a camera rig asks for and what a camera
// brain blends. World space; field of view vertical, in degrees.
struct CameraPose {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;

    // Position and field of view linearly, rotation along the shorter arc; t is clamped to 0..1.
    static CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t) {
        return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
                MathUtil::Lerp(a.fieldOfView, b.fieldOfView, t)};
    }
};

}  // namespace Platform
