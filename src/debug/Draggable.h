#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace Platform {
class TypeRegistry;
}

namespace CorvaleUtils {

// Lets the user drag its own screen element with a finger or the mouse: Drag() (bound to an
// element's press) starts it; releasing ends it, the element staying where it was last moved.
class Draggable : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

    void Drag();

    bool dragIsActive = false;
    Platform::Vector3 dragOffset;

protected:
    void OnUpdate() override;
};

}  // namespace CorvaleUtils
