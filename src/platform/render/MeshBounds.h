#pragma once
#include <cmath>

#include "platform/core/Vector3.h"
#include "platform/render/Matrix4.h"

namespace Platform {

// An axis-aligned box in world (or a mesh's local) units, by centre and half size. An empty box
// (no point added yet) has negative extents.
struct MeshBounds {
    Vector3 center;
    Vector3 extents{-1, -1, -1};

    static MeshBounds FromMinMax(Vector3 min, Vector3 max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    bool Empty() const { return extents.x < 0; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    void Encapsulate(Vector3 p) {
        if (Empty()) {
            center = p;
            extents = {0, 0, 0};
            return;
        }
        *this = FromMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p));
    }
    bool Contains(Vector3 p) const {
        Vector3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    // The box around this box after an affine transform (exact for the transformed corners).
    // Inline, with Matrix4::TRS, so that culling's bounds take only the parts they read.
    MeshBounds Transformed(const Matrix4& m) const {
        if (Empty()) return *this;
        Vector3 c = m.TransformPoint(center);
        // |M| * extents gives the half size of the transformed box.
        Vector3 e{std::fabs(m.At(0, 0)) * extents.x + std::fabs(m.At(0, 1)) * extents.y +
                      std::fabs(m.At(0, 2)) * extents.z,
                  std::fabs(m.At(1, 0)) * extents.x + std::fabs(m.At(1, 1)) * extents.y +
                      std::fabs(m.At(1, 2)) * extents.z,
                  std::fabs(m.At(2, 0)) * extents.x + std::fabs(m.At(2, 1)) * extents.y +
                      std::fabs(m.At(2, 2)) * extents.z};
        return {c, e};
    }
};

}  // namespace Platform
