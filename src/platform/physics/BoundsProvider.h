#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"

namespace Platform {

// What draws a mesh: the two kinds of renderer that collider auto-sizing gathers separately.
enum class RendererKind { Mesh, SkinnedMesh };

// Base of components that draw a mesh and can tell the world-space box it covers. The renderer's
// mesh renderer and skinned mesh renderer derive from it; physics code (collider auto-sizing) asks
// through this base only, so it does not depend on the renderer.
class BoundsProvider : public Component {
public:
    virtual RendererKind Kind() const = 0;
    // The mesh's bounds in world space as placed now (after the transform and, for deformable
    // meshes, the current pose).
    virtual Bounds WorldBounds() const = 0;
};

}  // namespace Platform
