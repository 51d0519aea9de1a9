#pragma once
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {

class Camera;
class RectTransform;

// Conversions between screen pixels, interface rectangles and the 3D world. Screen pixels have
// their origin at the bottom-left. `camera` may be null for elements of screen canvases.
class UiProjection {
public:
    // The pixel where a world point appears through `camera` (the main camera when null).
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    // A pixel to a point in `rect`'s own space (relative to its pivot). For elements of a world
    // canvas the pixel's ray is cut with the element's plane. False when that ray misses it.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                   const Camera* camera, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera);
};

}  // namespace Platform
