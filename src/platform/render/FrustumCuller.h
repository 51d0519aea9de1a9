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
        // The planes again by coefficient, in lanes (two planes more that nothing lies outside:
        // 0x + 0y + 0z + 1), and the absolute values of a, b and c: BoxOutside for four planes at
        // once, the same operations lane by lane.
        alignas(16) float a[8], b[8], c[8], d[8], absA[8], absB[8], absC[8];
    };
    static bool Outside(const CameraPlanes& planes, const Bounds& box);
    std::vector<CameraPlanes> planes_;
};

}  // namespace Platform
