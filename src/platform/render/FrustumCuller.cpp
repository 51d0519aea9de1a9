#include "platform/render/FrustumCuller.h"

#include <xmmintrin.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace Platform {

namespace {
uint64_t gPass = 0;
}  // namespace

uint64_t FrustumCuller::Pass() {
    return gPass;
}

// The box's nearest corner to the plane's inner side (the "positive vertex" test).
bool FrustumCuller::BoxOutside(const float plane[4], const Bounds& b) {
    float d = plane[0] * b.center.x + plane[1] * b.center.y + plane[2] * b.center.z + plane[3];
    float r = std::fabs(plane[0]) * b.extents.x + std::fabs(plane[1]) * b.extents.y +
              std::fabs(plane[2]) * b.extents.z;
    return d + r < 0;
}

void FrustumCuller::FrustumPlanes(const Matrix4& m, float planes[6][4]) {
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            float* p = planes[i * 2 + s];
            float sign = s == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) p[c] = m.At(3, c) + sign * m.At(i, c);
        }
}

// BoxOutside against the six planes, four in a register: d + r < 0 in some lane. Inline in the
// pass, so the planes are read where the products take them.
inline bool FrustumCuller::Outside(const CameraPlanes& c, const Bounds& box) {
    const __m128 cx = _mm_set1_ps(box.center.x), cy = _mm_set1_ps(box.center.y),
                 cz = _mm_set1_ps(box.center.z);
    const __m128 ex = _mm_set1_ps(box.extents.x), ey = _mm_set1_ps(box.extents.y),
                 ez = _mm_set1_ps(box.extents.z);
    auto fourPlanes = [&](int k) {
        const __m128 d = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(c.a + k), cx), _mm_mul_ps(_mm_load_ps(c.b + k), cy)),
                       _mm_mul_ps(_mm_load_ps(c.c + k), cz)),
            _mm_load_ps(c.d + k));
        const __m128 r = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(c.absA + k), ex), _mm_mul_ps(_mm_load_ps(c.absB + k), ey)),
            _mm_mul_ps(_mm_load_ps(c.absC + k), ez));
        return _mm_cmplt_ps(_mm_add_ps(d, r), _mm_setzero_ps());
    };
    return _mm_movemask_ps(_mm_or_ps(fourPlanes(0), fourPlanes(4))) != 0;
}

int FrustumCuller::Cull() {
    ++gPass;
    int visible = 0;
    // Each camera's planes once per pass, not once per renderer, with their normals' absolute
    // values beside them (BoxOutside's, taken once).
    planes_.resize(Camera::Enabled().size());
    for (size_t i = 0; i < planes_.size(); ++i) {
        CameraPlanes& c = planes_[i];
        FrustumPlanes(Camera::Enabled()[i]->ViewProjection(), c.p);
        for (int k = 0; k < 8; ++k) {
            const float none[4] = {0, 0, 0, 1};
            const float* p = k < 6 ? c.p[k] : none;
            c.a[k] = p[0], c.b[k] = p[1], c.c[k] = p[2], c.d[k] = p[3];
            c.absA[k] = std::fabs(p[0]), c.absB[k] = std::fabs(p[1]), c.absC[k] = std::fabs(p[2]);
        }
    }
    for (MeshRenderer* r : MeshRenderer::Enabled()) {
        if (!r->GetMesh()) continue;
        const Bounds b = r->WorldBounds();
        for (const CameraPlanes& planes : planes_) {
            if (Outside(planes, b)) continue;
            r->MarkVisible(gPass);
            ++visible;
            break;
        }
    }
    return visible;
}

}  // namespace Platform
