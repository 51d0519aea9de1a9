/*
 * Works axis by axis, handing clamps to the scalar math helper and random draws to the 2D helper,
 * which takes a range as a (min, max) pair.
 */
#include "utils/Vector3Extensions.h"

#include "platform/core/MathUtil.h"
#include "utils/Vector2Extensions.h"

using Platform::MathUtil;
using Platform::Vector3;

Vector3 Vector3Extensions::Clamp(Vector3 v, Vector3 min, Vector3 max) {
    return {MathUtil::Clamp(v.x, min.x, max.x), MathUtil::Clamp(v.y, min.y, max.y),
            MathUtil::Clamp(v.z, min.z, max.z)};
}

Vector3 Vector3Extensions::RandomVector3(Vector3 min, Vector3 max) {
    // Separate statements: the draws must come in the order x, y, z.
    const float x = Vector2Extensions::RandomFloatMinMax({min.x, max.x});
    const float y = Vector2Extensions::RandomFloatMinMax({min.y, max.y});
    const float z = Vector2Extensions::RandomFloatMinMax({min.z, max.z});
    return {x, y, z};
}

// Drops the height and puts z in the 2D y, so (3, 7, 5) gives (3, 5).
Platform::Vector2 Vector3Extensions::ToVector2XZ(Vector3 v) {
    return {v.x, v.z};
}
