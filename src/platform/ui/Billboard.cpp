/*
 * Copies the main camera's world rotation onto the object at start and again in every late update;
 * the registered operation "Face" runs the same step.
 */
#include "platform/ui/Billboard.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace Platform {

void Billboard::Register(TypeRegistry& r) {
    r.AddComponent<Billboard>("Billboard").Operation("Face", &Billboard::Face);
}

void Billboard::Face() {
    if (const Camera* camera = Camera::Main())
        GetTransform()->SetRotation(camera->GetTransform()->Rotation());
}

void Billboard::OnStart() {
    Face();
}

void Billboard::OnLateUpdate() {
    Face();
}

}  // namespace Platform
