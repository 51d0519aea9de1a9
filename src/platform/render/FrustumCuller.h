#pragma once
#include <xmmintrin.h>

#include <cstdint>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/render/Matrix4.h"

namespace Platform {

class MeshRenderer;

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
        // For Judge: the length of each normal, the sum of its absolute values, the margin's
        // factor for the magnitudes, and d with the rest of the margin added and taken away.
        // `judged`: the planes are small enough numbers for it.
        alignas(16) float length[8], sum[8], sumMargin[8], dUp[8], dDown[8];
        bool judged = false;
    };
    // How far a renderer's world bounds can reach, from values that cost no world transform of its
    // own: every point of them lies within `offset` of `origin` (world units), and their half size
    // is at most `halfSize` on each axis; `scale` bounds the magnitudes the exact bounds are made
    // of, for the margin that covers their rounding. The last three in every lane.
    struct Reach {
        __m128 origin, offset, halfSize, scale;
    };
    // False when no safe reach can be given (values that are not numbers or too large, rotations
    // far from unit length, an empty box, a morph with weights outside 0..100): the renderer then
    // takes its exact bounds.
    static bool ReachOf(const MeshRenderer& r, Reach& out);
    // What a reach tells of one camera's frustum: surely inside every plane (BoxOutside false for
    // all six), surely outside one (true for some), or too near a plane to say.
    enum class Verdict { Inside, Outside, Unsure };
    static Verdict Judge(const CameraPlanes& planes, const Reach& reach);
    static bool Outside(const CameraPlanes& planes, const Bounds& box);
    std::vector<CameraPlanes> planes_;
};

}  // namespace Platform
