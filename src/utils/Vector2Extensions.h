#pragma once
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

// Operations on 2D vectors.
class Vector2Extensions {
public:
    // Uniform between minMax.x and minMax.y, both ends included (the platform's shared generator).
    static float RandomFloatMinMax(Platform::Vector2 minMax);
    // (x, 0, y): a point of the ground plane.
    static Platform::Vector3 FromPlaneToVector3(Platform::Vector2 vector2);
    // The roots of a*x^2 + b*x + c = 0 for equation (a, b, c), the one with +sqrt first. Nothing is
    // checked: no real root gives NaN twice, a = 0 the float results of dividing by zero.
    static Platform::Vector2 QuadraticFormula(Platform::Vector3 equation);
};
