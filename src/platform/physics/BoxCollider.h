#pragma once
#include "platform/physics/Collider.h"

namespace Platform {

class TypeRegistry;

// A box: `center` (object space) and `size` (edge lengths in object units, scaled by the world scale).
// Authored fields: isTrigger, center, size.
class BoxCollider final : public Collider {
public:
    static void Register(TypeRegistry& r);

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c);
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 s);
    ColliderShape Shape() const override;

private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

}  // namespace Platform
