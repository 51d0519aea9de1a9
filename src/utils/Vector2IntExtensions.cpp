/*
 * Draws a random whole number from a range held in a vector.
 */
#include "utils/Vector2IntExtensions.h"

#include "platform/core/Random.h"

int Vector2IntExtensions::RandomFloatMinMax(Platform::Vector2Int minMax, bool maxInclusive) {
    // The integer Range excludes its upper end, so (1, 6) inclusive is passed as 1 and 7.
    return Platform::Random::Range(minMax.x, maxInclusive ? minMax.y + 1 : minMax.y);
}
