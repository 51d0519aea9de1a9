#include "platform/ui/Billboard.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace Platform {

void Billboard::Register(TypeRegistry& r) { r.AddComponent<Billboard>("Billboard").Operation("Face", &Billboard::Face); }

void Billboard::Face() {
    if (const Camera* camera = Camera::Main()) GetTransform()->SetRotation(camera->GetTransform()->Rotation());
}

void Billboard::OnStart() { Face(); }

void Billboard::OnLateUpdate() { Face(); }

}  // namespace Platform
