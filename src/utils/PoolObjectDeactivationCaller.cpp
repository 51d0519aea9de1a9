#include "utils/PoolObjectDeactivationCaller.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "utils/ObjectPool.h"

namespace CorvaleResources::CorvaleUtils {

void PoolObjectDeactivationCaller::Register(Platform::TypeRegistry& r) {
    r.AddComponent<PoolObjectDeactivationCaller>("PoolObjectDeactivationCaller");
}

void PoolObjectDeactivationCaller::OnDisable() {
    // OnDisable also runs on the way to destruction: a destroyed object is not reused.
    if (!activated || !IsAlive() || GetSceneObject()->IsDestroyed()) return;
    ObjectPool::PoolObject(GetSceneObject());
    activated = false;
}

}  // namespace CorvaleResources::CorvaleUtils
