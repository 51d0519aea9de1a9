#include "debug/Draggable.h"

#include "debug/PointerDrag.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace CorvaleUtils {

void Draggable::Register(Platform::TypeRegistry& r) { r.AddComponent<Draggable>("Draggable").Operation("Drag", &Draggable::Drag); }

void Draggable::Drag() {
    dragOffset = PointerDrag::Offset(GetTransform()->Position());
    dragIsActive = true;
}

void Draggable::OnUpdate() {
    if (dragIsActive && !PointerDrag::Follow(GetTransform(), dragOffset)) dragIsActive = false;
}

}  // namespace CorvaleUtils
