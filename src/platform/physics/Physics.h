#pragma once
#include <limits>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/physics/LayerMask.h"

namespace Platform {

class Collider;
class RigidBody;
class Transform;

// The first thing a ray met. Pointers are good until the end of the frame.
struct RaycastHit {
    Vector3 point;       // world space
    Vector3 normal;      // unit, world space, facing the ray
    float distance = 0;  // from the ray's origin, world units
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the body the collider belongs to, if any
    Platform::Transform* GetTransform() const;
};

// Queries against the running physics world (PhysicsWorld::Current()). Without a world every
// query finds nothing. Trigger volumes are never hit by rays, and a ray that starts inside a
// collider does not hit that collider. Queries see colliders as they were placed at the last
// physics step, plus colliders added or changed since (placed where their transforms are now).
class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The closest collider on a layer of `layerMask` along the ray from `origin` in `direction`
    // (need not be unit length; a zero direction finds nothing) within `maxDistance`.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                        RaycastHit& hit);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask layerMask = LayerMask::Everything()) {
        return Raycast(origin, direction, maxDistance, layerMask, hit);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        LayerMask layerMask = LayerMask::Everything()) {
        RaycastHit ignored;
        return Raycast(origin, direction, maxDistance, layerMask, ignored);
    }
    // Colliders on a layer of `layerMask` that touch the sphere, in no promised order; trigger
    // volumes only when asked for.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                                LayerMask layerMask = LayerMask::Everything(),
                                                bool includeTriggers = false);

    // World gravity (units/s²); default (0, -9.81, 0). Without a world: reads the default, sets nothing.
    static Vector3 Gravity();
    static void SetGravity(Vector3 g);
    // Colliders on these two layers neither collide nor report trigger pairs.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace Platform
