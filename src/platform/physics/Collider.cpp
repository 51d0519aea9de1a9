/*
 * Ties colliders to the current physics world and works out their world-space placement from the
 * transform alone. Enabling and disabling add and remove the collider, and shape changes in
 * between are passed on while the world holds an entry for it. WorldBounds asks the derived class
 * for its Shape, then applies scale, rotation and position according to the shape's type.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

namespace {
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// Half extents of a box of half size `h` turned by `q`, along the world axes.
Vector3 RotatedExtents(Quaternion q, Vector3 h) {
    // Each half edge is turned separately and its absolute components are summed, which gives the
    // reach of the farthest corner. Half extents (1, 1, 1) turned 45 degrees about y give about
    // (1.41, 1, 1.41).
    Vector3 ax = Abs(q * Vector3(h.x, 0, 0)), ay = Abs(q * Vector3(0, h.y, 0)),
            az = Abs(q * Vector3(0, 0, h.z));
    return ax + ay + az;
}
}  // namespace

Vector3 ColliderWorldCenter(const Transform& t, const ColliderShape& s) {
    // The offset is scaled in object axes before it is turned; the other order would skew it under
    // uneven scale.
    Vector3 offset = Vector3::Scale(s.center, t.LossyScale());
    return t.Position() + (s.upright ? offset : t.Rotation() * offset);
}

void Collider::SetTrigger(bool trigger) {
    if (!CanBeTrigger() || trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Remove(this);
}

void Collider::ShapeChanged() {
    // Without an entry there is nothing to update, so setters may be called before the collider is
    // enabled.
    if (entry_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Changed(this);
}

RigidBody* Collider::AttachedRigidBody() const {
    // Starts at the collider's own object, so the nearest body wins; an inactive or disabled one
    // is passed over and the search goes on upwards.
    for (const Transform* t = GetTransform(); t; t = t->Parent())
        for (RigidBody* b : t->GetSceneObject()->GetComponents<RigidBody>())
            if (b->IsActiveAndEnabled()) return b;
    return nullptr;
}

Bounds Collider::WorldBounds() const {
    const Transform& t = *GetTransform();
    ColliderShape s = Shape();
    Vector3 scale = t.LossyScale();
    Vector3 a = Abs(scale);
    Quaternion q = s.upright ? Quaternion::Identity() : t.Rotation();
    Vector3 c = ColliderWorldCenter(t, s);
    switch (s.type) {
        case ColliderShape::Type::Box:
            return Bounds(c, RotatedExtents(q, Abs(Vector3::Scale(s.size, a)) * 0.5f) * 2.0f);
        case ColliderShape::Type::Sphere: {
            float r = std::fabs(s.radius) * std::max({a.x, a.y, a.z});
            return Bounds(c, Vector3(r, r, r) * 2.0f);
        }
        case ColliderShape::Type::Capsule: {
            int axis = s.upright ? 1 : std::clamp(s.axis, 0, 2);
            float along = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
            float across = axis == 0   ? std::max(a.y, a.z)
                           : axis == 1 ? std::max(a.x, a.z)
                                       : std::max(a.x, a.y);
            float r = std::fabs(s.radius) * across;
            // Half the length of the straight part, kept from going negative. Radius 0.5 and
            // height 2 at scale 1 give 0.5; scaling x by 2 on a y capsule makes r 1 and leaves 0,
            // a sphere.
            float half = std::max(0.0f, std::fabs(s.height) * along * 0.5f - r);
            Vector3 dir = axis == 0 ? Vector3::Right() : axis == 1 ? Vector3::Up() : Vector3::Forward();
            Vector3 e = Abs(q * dir) * half + Vector3(r, r, r);
            return Bounds(c, e * 2.0f);
        }
        case ColliderShape::Type::Mesh:
        case ColliderShape::Type::ConvexMesh: {
            if (!s.vertices || s.vertices->empty()) return Bounds(t.Position(), Vector3::Zero());
            bool first = true;
            Bounds b;
            for (const Vector3& v : *s.vertices) {
                // Uses the signed scale, since a negative one mirrors the vertices; the shape's
                // centre plays no part for meshes.
                Vector3 w = t.Position() + q * Vector3::Scale(v, scale);
                // The first vertex starts the box, so it encloses nothing but the mesh's own
                // points.
                if (first) {
                    b = Bounds(w, Vector3::Zero());
                    first = false;
                } else {
                    b.Encapsulate(w);
                }
            }
            return b;
        }
    }
    return Bounds(c, Vector3::Zero());
}

}  // namespace Platform
