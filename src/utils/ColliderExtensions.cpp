/*
 * Resizes a collider to enclose a set of world-space bounds. The public functions differ only in
 * where the bounds come from: the caller, the meshes, the colliders, or both of the latter.
 * AutosizeColliderInternal then merges them into one box and fits the collider's shape to it.
 */
#include "utils/ColliderExtensions.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoundsProvider.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"

using Platform::Bounds;
using Platform::Collider;
using Platform::Vector3;

// A missing or empty list leaves the collider as it is.
void ColliderExtensions::AutosizeColliderToBounds(Collider* col, const std::vector<Bounds>* listOfBounds) {
    if (!col || !listOfBounds || listOfBounds->empty()) return;
    AutosizeColliderInternal(col, *listOfBounds);
}

// Appends to the list without clearing it, plain meshes before skinned ones; renderers of other
// kinds do not count.
void ColliderExtensions::GatherMeshes(Collider* col, std::vector<Bounds>& out) {
    auto renderers = col->GetSceneObject()->GetComponentsInChildren<Platform::BoundsProvider>();
    for (auto kind : {Platform::RendererKind::Mesh, Platform::RendererKind::SkinnedMesh})
        for (const Platform::BoundsProvider* r : renderers)
            if (r->Kind() == kind) out.push_back(r->WorldBounds());
}

void ColliderExtensions::AutosizeCollider(Collider* col) {
    if (!col) return;
    std::vector<Bounds> bounds;
    GatherMeshes(col, bounds);
    for (const Collider* c : col->GetSceneObject()->GetComponentsInChildren<Collider>())
        bounds.push_back(c->WorldBounds());
    AutosizeColliderInternal(col, bounds);
}

void ColliderExtensions::AutosizeColliderOnlyMeshes(Collider* col) {
    if (!col) return;
    std::vector<Bounds> bounds;
    GatherMeshes(col, bounds);
    AutosizeColliderInternal(col, bounds);
}

void ColliderExtensions::AutosizeColliderOnlyColliders(Collider* col) {
    if (!col) return;
    std::vector<Bounds> bounds;
    // Skips the collider being sized, whose old extent would otherwise flow into the new one.
    for (const Collider* c : col->GetSceneObject()->GetComponentsInChildren<Collider>())
        if (c != col) bounds.push_back(c->WorldBounds());
    // With no other collider found, the current size is kept instead of collapsing to zero.
    if (bounds.empty()) return;
    AutosizeColliderInternal(col, bounds);
}

void ColliderExtensions::AutosizeColliderInternal(Collider* col, const std::vector<Bounds>& bounds) {
    Vector3 p = col->GetTransform()->Position();
    Bounds b;  // no bounds at all: centre and size zero
    if (!bounds.empty()) {
        // Starts from the first bounds, not from the empty default, which would pull the world
        // origin into the result.
        b = bounds.front();
        for (size_t i = 1; i < bounds.size(); ++i) b.Encapsulate(bounds[i]);
    }
    Vector3 e = b.extents;
    // Extents are half sizes: for (1, 2, 3) a sphere gets radius 3, a box gets size (2, 4, 6), and
    // a capsule or character controller gets height 4 and radius 3. The centre is stored relative
    // to the object's position, so a merged centre at x = 3 with the object at x = 1 gives 2.
    // Other collider types are left unchanged.
    if (auto* sphere = dynamic_cast<Platform::SphereCollider*>(col)) {
        sphere->SetCenter(b.center - p);
        sphere->SetRadius(std::max({e.x, e.y, e.z}));
    } else if (auto* box = dynamic_cast<Platform::BoxCollider*>(col)) {
        box->SetCenter(b.center - p);
        box->SetSize(b.Size());
    } else if (auto* capsule = dynamic_cast<Platform::CapsuleCollider*>(col)) {
        capsule->SetCenter(b.center - p);
        capsule->SetHeight(b.Size().y);
        capsule->SetRadius(std::max(e.x, e.z));
    } else if (auto* cc = dynamic_cast<Platform::CharacterController*>(col)) {
        cc->SetCenter(b.center - p);
        cc->SetHeight(b.Size().y);
        cc->SetRadius(std::max(e.x, e.z));
    }
}
