#pragma once
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

// Operations on 3D vectors.
class Vector3Extensions {
public:
    // Each component clamped between the same components of min and max.
    static Platform::Vector3 Clamp(Platform::Vector3 vector3, Platform::Vector3 min, Platform::Vector3 max);
    // Each component uniform between those of min and max, ends included, drawn x, y, z.
    static Platform::Vector3 RandomVector3(Platform::Vector3 min, Platform::Vector3 max);
    // (x, z): the ground-plane part.
    static Platform::Vector2 ToVector2XZ(Platform::Vector3 vector3);
};
