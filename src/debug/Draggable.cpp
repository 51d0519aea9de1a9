/*
 * Turns a press into a drag: Drag() saves the gap between element and pointer, then each update
 * moves the element through PointerDrag until Follow returns false and the flag is cleared.
 */
#include "debug/Draggable.h"

#include "debug/PointerDrag.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace CorvaleUtils {

void Draggable::Register(Platform::TypeRegistry& r) {
    r.AddComponent<Draggable>("Draggable").Operation("Drag", &Draggable::Drag);
}

void Draggable::Drag() {
    dragOffset = PointerDrag::Offset(GetTransform()->Position());
    dragIsActive = true;
}

void Draggable::OnUpdate() {
    if (dragIsActive && !PointerDrag::Follow(GetTransform(), dragOffset)) dragIsActive = false;
}

}  // namespace CorvaleUtils
