/*
 * Small helpers that read a 2D or 3D vector as a range, a ground point or a set of coefficients.
 */
#include "utils/Vector2Extensions.h"

#include <cmath>

#include "platform/core/Random.h"

float Vector2Extensions::RandomFloatMinMax(Platform::Vector2 minMax) {
    return Platform::Random::Range(minMax.x, minMax.y);
}

Platform::Vector3 Vector2Extensions::FromPlaneToVector3(Platform::Vector2 vector2) {
    return {vector2.x, 0, vector2.y};
}

Platform::Vector2 Vector2Extensions::QuadraticFormula(Platform::Vector3 equation) {
    const float a = equation.x, b = equation.y, c = equation.z;
    // For (1, -3, 2), d is 1 and the roots are 2 and 1. With a negative a, the +sqrt root is the
    // smaller one.
    const float d = std::sqrt(b * b - 4 * a * c);
    return {(-b + d) / (2 * a), (-b - d) / (2 * a)};
}
