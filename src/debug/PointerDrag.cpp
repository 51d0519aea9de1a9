/*
 * Offset is taken once when a drag starts and handed to Follow on each later frame. An element at
 * (300, 200) pressed at (290, 180) has offset (10, 20), so moving the pointer to (400, 100) puts
 * it at (410, 120).
 */
#include "debug/PointerDrag.h"

#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace CorvaleUtils {

using Platform::Input;
using Platform::Vector3;

Vector3 PointerDrag::Offset(Vector3 objectPosition) {
    if (Input::TouchCount() > 0) {
        Platform::Vector2 p = Input::GetTouch(0).position;
        return {objectPosition.x - p.x, objectPosition.y - p.y, objectPosition.z};
    }
    Platform::Vector2 m = Input::MousePosition();
    const float mouseZ = 0;
    return {objectPosition.x - m.x, objectPosition.y - m.y, objectPosition.z - mouseZ};
}

bool PointerDrag::Follow(Platform::Transform* object, Vector3 offset) {
    // Tested before the null check, so a drag without an object still ends on release.
    if (!Input::GetMouseButton() && Input::TouchCount() == 0) return false;
    if (!object) return true;
    if (Input::TouchCount() > 0) {
        Platform::Vector2 p = Input::GetTouch(0).position;
        object->SetPosition({p.x + offset.x, p.y + offset.y, offset.z});
    } else {
        Platform::Vector2 m = Input::MousePosition();
        const float mouseZ = 0;
        object->SetPosition({m.x + offset.x, m.y + offset.y, mouseZ + offset.z});
    }
    return true;
}

}  // namespace CorvaleUtils
