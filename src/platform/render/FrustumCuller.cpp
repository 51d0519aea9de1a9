#include "platform/render/FrustumCuller.h"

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

int FrustumCuller::Cull() {
    ++gPass;
    int visible = 0;
    // Each camera's planes once per pass, not once per renderer.
    planes_.resize(Camera::Enabled().size());
    for (size_t i = 0; i < planes_.size(); ++i)
        FrustumPlanes(Camera::Enabled()[i]->ViewProjection(), planes_[i].p);
    for (MeshRenderer* r : MeshRenderer::Enabled()) {
        if (!r->GetMesh()) continue;
        Bounds b = r->WorldBounds();
        for (const CameraPlanes& planes : planes_) {
            bool out = false;
            for (auto& p : planes.p) out |= BoxOutside(p, b);
            if (!out) {
                r->MarkVisible(gPass);
                ++visible;
                break;
            }
        }
    }
    return visible;
}

}  // namespace Platform
