#pragma once
#include "platform/core/Component.h"

namespace Platform {
class TypeRegistry;
}

namespace CorvaleResources::CorvaleUtils {

// Put by the object pool on every object it hands out: deactivating the object while `activated`
// files it back in the pool. Destroying it instead files nothing.
class PoolObjectDeactivationCaller : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

    bool activated = false;

    void Activate() { activated = true; }

protected:
    void OnDisable() override;
};

}  // namespace CorvaleResources::CorvaleUtils
