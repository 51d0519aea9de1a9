#pragma once
#include "platform/physics/Collider.h"

namespace Platform {

class TypeRegistry;

// A sphere: `center` (object space) and `radius`, scaled by the largest axis of the world scale.
// Authored fields: isTrigger, center, radius.
class SphereCollider final : public Collider {
public:
    static void Register(TypeRegistry& r);

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c);
    float Radius() const { return radius_; }
    void SetRadius(float r);
    ColliderShape Shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace Platform
