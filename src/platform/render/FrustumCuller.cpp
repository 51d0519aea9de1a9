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
    // Each camera's planes once per pass, not once per renderer, with their normals' absolute
    // values beside them (BoxOutside's, taken once).
    planes_.resize(Camera::Enabled().size());
    for (size_t i = 0; i < planes_.size(); ++i) {
        CameraPlanes& c = planes_[i];
        FrustumPlanes(Camera::Enabled()[i]->ViewProjection(), c.p);
        for (int k = 0; k < 6; ++k)
            for (int a = 0; a < 3; ++a) c.abs[k][a] = std::fabs(c.p[k][a]);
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

// BoxOutside against each plane, to the first that the box lies wholly outside.
bool FrustumCuller::Outside(const CameraPlanes& c, const Bounds& b) {
    for (int k = 0; k < 6; ++k) {
        const float* p = c.p[k];
        const float d = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
        const float r = c.abs[k][0] * b.extents.x + c.abs[k][1] * b.extents.y + c.abs[k][2] * b.extents.z;
        if (d + r < 0) return true;
    }
    return false;
}

}  // namespace Platform
