/*
 * Converts between pixels, world points and an element's local space. On a screen canvas, or with
 * no canvas, world x and y are taken as pixels; on a world canvas the pixel becomes a camera ray
 * that is cut with the element's plane.
 */
#include "platform/ui/UiProjection.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

Vector2 UiProjection::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) camera = Camera::Main();
    if (!camera) return {world.x, world.y};
    Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// Writes `local` only when it returns true. `camera` matters only on a world canvas.
bool UiProjection::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                      const Camera* camera, Vector2& local) {
    if (!rect) return false;
    const Transform* t = rect->GetTransform();
    const Canvas* canvas = rect->GetComponentInParent<Canvas>();
    bool screenSpace = !canvas || canvas->IsScreenSpace();
    if (screenSpace) {
        Vector3 p = t->InverseTransformPoint({screen.x, screen.y, t->Position().z});
        local = {p.x, p.y};
        return true;
    }
    if (!camera) camera = Camera::Main();
    if (!camera) return false;
    Vector3 origin, dir;
    camera->ScreenPointToRay(screen, origin, dir);
    Vector3 n = t->Forward();
    float denom = Vector3::Dot(dir, n);
    // A ray nearly parallel to the plane would make the division below blow up. If the plane is 10
    // away along n and denom is 0.5, the hit lies at d = 20; a negative d is behind the ray's
    // origin.
    if (std::fabs(denom) < 1e-6f) return false;
    float d = Vector3::Dot(t->Position() - origin, n) / denom;
    if (d < 0) return false;
    Vector3 p = t->InverseTransformPoint(origin + dir * d);
    local = {p.x, p.y};
    return true;
}

bool UiProjection::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen,
                                                const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect->Rect().Contains(local);
}

}  // namespace Platform
