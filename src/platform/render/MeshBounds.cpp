/*
 * Fits an axis-aligned box around a transformed one by moving the centre and taking absolute
 * matrix entries for the half sizes: a quarter turn about y makes half sizes (2, 1, 1) into (1, 1,
 * 2).
 */
#include "platform/render/MeshBounds.h"

#include "platform/render/Matrix4.h"

namespace Platform {

MeshBounds MeshBounds::Transformed(const Matrix4& m) const {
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

}  // namespace Platform
