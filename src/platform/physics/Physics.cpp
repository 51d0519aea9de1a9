/*
 * Forwards the static physics calls to whichever world is current, looked up anew on each call and
 * never cached, so callers need not care when a world comes or goes.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

Transform* RaycastHit::GetTransform() const {
    // Read through the collider on each call, so a default-constructed hit gives null.
    return collider ? collider->GetTransform() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                      RaycastHit& hit) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world the call stops here and `hit` keeps whatever the caller had in it.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask layerMask,
                                              bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, layerMask, includeTriggers) : std::vector<Collider*>{};
}

Vector3 Physics::Gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->Gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(Vector3 g) {
    // Without a world the value is dropped, not held for a later one.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

}  // namespace Platform
