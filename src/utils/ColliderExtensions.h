#pragma once
#include <vector>

#include "platform/physics/Bounds.h"

namespace Platform {
class Collider;
}

// Fits a sphere, box or capsule collider, or a character controller, to world-space bounds: of
// the meshes drawn by its scene object and the object's active descendants, of their colliders,
// or of a list given by the caller. Other kinds of collider are left as they are. The centre is
// written as the world-space offset of the bounds' centre from the object's position, and sizes
// as world-space lengths, without undoing the object's rotation or scale: the fit is exact for an
// unrotated object of scale 1 along its whole parent chain. Capsules are sized for a vertical axis
// (height from y, radius from x and z). Keeps no state.
class ColliderExtensions {
public:
    // The given bounds; nothing happens when the list is missing or empty.
    static void AutosizeColliderToBounds(Platform::Collider* col,
                                         const std::vector<Platform::Bounds>* listOfBounds);
    static void AutosizeColliderToBounds(Platform::Collider* col,
                                         const std::vector<Platform::Bounds>& listOfBounds) {
        AutosizeColliderToBounds(col, &listOfBounds);
    }
    // Mesh renderers, then skinned mesh renderers, then colliders (col included, so it only grows).
    static void AutosizeCollider(Platform::Collider* col);
    // Mesh renderers, then skinned mesh renderers (with none: centre at minus the position, size 0).
    static void AutosizeColliderOnlyMeshes(Platform::Collider* col);
    // Every collider there except col; nothing happens when there is none.
    static void AutosizeColliderOnlyColliders(Platform::Collider* col);

private:
    static void AutosizeColliderInternal(Platform::Collider* col,
                                         const std::vector<Platform::Bounds>& bounds);
    static void GatherMeshes(Platform::Collider* col, std::vector<Platform::Bounds>& out);
};
