#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/render/Matrix4.h"

namespace Platform {

// Marks the enabled mesh renderers that lie inside any enabled camera's frustum, once a frame and
// headless too: game code asks MeshRenderer::IsVisible, and shadows and drawing read the marks.
// Free of GL, so the headless frame runs the same tests as a windowed one.
class FrustumCuller {
public:
    // One pass over the renderers; returns how many were marked visible.
    int Cull();
    // Passes so far; a renderer is visible when it was marked in the latest one.
    static uint64_t Pass();

    // Whether the box lies wholly on the outer side of the plane (a, b, c, d: ax + by + cz + d).
    static bool BoxOutside(const float plane[4], const Bounds& box);
    // The six planes of a view-projection, their normals pointing into the frustum.
    static void FrustumPlanes(const Matrix4& viewProjection, float planes[6][4]);

private:
    struct CameraPlanes {
        float p[6][4];
        float abs[6][3];  // |a|, |b|, |c| of each plane
    };
    static bool Outside(const CameraPlanes& planes, const Bounds& box);
    std::vector<CameraPlanes> planes_;
};

}  // namespace Platform
