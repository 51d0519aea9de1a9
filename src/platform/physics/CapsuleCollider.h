#pragma once
#include "platform/physics/Collider.h"

namespace Platform {

class TypeRegistry;

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

// A capsule along one of the object's axes: `center`, `radius`, `height` (end to end, caps
// included; a height below twice the radius gives a sphere). The radius scales with the larger of
// the two other axes of the world scale, the height with the capsule's own axis.
// Authored fields: isTrigger, center, radius, height, direction ("X", "Y" or "Z"; default "Y").
class CapsuleCollider final : public Collider {
public:
    static void Register(TypeRegistry& r);

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c);
    float Radius() const { return radius_; }
    void SetRadius(float r);
    float Height() const { return height_; }
    void SetHeight(float h);
    CapsuleDirection Direction() const { return direction_; }
    void SetDirection(CapsuleDirection d);
    ColliderShape Shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace Platform
