#pragma once
#include "platform/core/Vector3.h"

namespace Platform {
class Transform;
}

namespace CorvaleUtils {

// The drag arithmetic that the console and Draggable share. The pointer is the first touch when
// a finger is down, else the mouse (whose depth is 0); on a screen canvas world space is pixel
// space, so an element follows the pointer by its world position.
class PointerDrag {
public:
    // Object position minus pointer position (x, y), and the depth the object keeps.
    static Platform::Vector3 Offset(Platform::Vector3 objectPosition);
    // Moves `object` to pointer + offset, keeping its depth; false (and nothing moved) once the
    // mouse button is up and no finger is down: the drag is over.
    static bool Follow(Platform::Transform* object, Platform::Vector3 offset);
};

}  // namespace CorvaleUtils
