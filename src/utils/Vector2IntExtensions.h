#pragma once
#include "platform/core/Vector2Int.h"

// Operations on whole-number 2D vectors.
class Vector2IntExtensions {
public:
    // In spite of its name an int: at least minMax.x and below minMax.y, or up to minMax.y itself
    // when `maxInclusive` (the platform's shared generator).
    static int RandomFloatMinMax(Platform::Vector2Int minMax, bool maxInclusive);
};
