#include "platform/render/FrustumCuller.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cassert>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/core/PoseLanes.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace Platform {

namespace {
uint64_t gPass = 0;

// The margin Judge keeps from a plane, as a share of the magnitudes the exact test's products and
// sums are made of: those round each to half a unit in the last place, a few dozen of them at
// most, some 4e-6 of the magnitudes; this is twenty-five times that.
constexpr float kMarginShare = 1e-4f;
// And a floor for boxes at the origin, whose rounding is then in numbers too small for the share.
constexpr float kMarginFloor = 1e-30f;
// The reach grows by this factor, which covers rotations whose squared length is within
// kUnitSlack of one: such a rotation stretches a vector by at most 1 + 2 * slack (twice the slack
// of the product of two of them).
constexpr float kUnitSlack = 1e-4f;
constexpr float kGrowth = 1.001f;
// Reaches and planes below this keep every product and sum of both tests far from overflowing.
constexpr float kLargest = 1e15f;

// x, y, z and 0 from a value (no copy in memory, as a load from its address would make of an
// accessor's result).
inline __m128 Lanes(Vector3 v) {
    return _mm_setr_ps(v.x, v.y, v.z, 0.0f);
}

float Length(Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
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

// The exact bounds are B = M (S l) + p with p = P + Q (Ps lp): P, Q and Ps the parent's world
// position, rotation and scale, lp and ls the local position and scale, S = Ps ls, l the local box
// and M the world rotation (Q times the local rotation). Rotations keep lengths (within kGrowth),
// so B's centre lies within |Ps lp| + |S c| of P, and each half size, a row of |M| times S e, is at
// most |S e|. A root's P is its own position (the same bits), with no Q and Ps.
[[gnu::always_inline]] inline bool FrustumCuller::ReachOf(const MeshRenderer& r, Reach& out) {
    const MeshBounds* local = r.CullingBox();
    if (!local) return false;
    const Transform* t = r.GetTransform();
    const Transform* parent = t->Parent();
    __m128 rotation, ps, lp = Lanes(t->LocalPosition());
    if (parent) {
        rotation = PoseLanes::Load(parent->Rotation());
        ps = Lanes(parent->LossyScale());
        out.origin = Lanes(parent->Position());
    } else {
        rotation = _mm_setr_ps(0, 0, 0, 1);
        ps = _mm_setr_ps(1, 1, 1, 0);
        out.origin = lp;
        lp = _mm_setzero_ps();
    }
    // Fourth lanes are 0 but the rotations'.
    const __m128 abs = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 s = _mm_mul_ps(ps, Lanes(t->LocalScale()));
    const __m128 extents = PoseLanes::Load(local->extents);
    const __m128 offset = _mm_mul_ps(ps, lp), centre = _mm_mul_ps(s, PoseLanes::Load(local->center)),
                 half = _mm_mul_ps(s, extents);
    // The squared lengths of the three and the sum of |P|, side by side.
    __m128 r0 = _mm_mul_ps(offset, offset), r1 = _mm_mul_ps(centre, centre), r2 = _mm_mul_ps(half, half),
           r3 = _mm_and_ps(out.origin, abs);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const __m128 sums = _mm_add_ps(_mm_add_ps(r0, r1), _mm_add_ps(r2, r3));
    const __m128 lengths = _mm_mul_ps(_mm_sqrt_ps(sums), _mm_set1_ps(kGrowth));
    out.offset = _mm_add_ps(_mm_shuffle_ps(lengths, lengths, _MM_SHUFFLE(0, 0, 0, 0)),
                            _mm_shuffle_ps(lengths, lengths, _MM_SHUFFLE(1, 1, 1, 1)));
    out.halfSize = _mm_shuffle_ps(lengths, lengths, _MM_SHUFFLE(2, 2, 2, 2));
    out.scale = _mm_add_ps(_mm_add_ps(_mm_shuffle_ps(sums, sums, _MM_SHUFFLE(3, 3, 3, 3)), out.offset),
                           out.halfSize);
    // Both rotations' squared lengths (lanes 0 and 1) near one.
    const __m128 q = _mm_mul_ps(rotation, rotation), lq = PoseLanes::Load(t->LocalRotation());
    const __m128 l = _mm_mul_ps(lq, lq);
    __m128 units = _mm_add_ps(_mm_unpacklo_ps(q, l), _mm_unpackhi_ps(q, l));
    units = _mm_add_ps(units, _mm_movehl_ps(units, units));
    const __m128 slack = _mm_and_ps(_mm_sub_ps(units, _mm_set1_ps(1.0f)), abs);
    // Every comparison that must hold, in lanes; a NaN fails them. Lanes 0 to 2: the box is not
    // empty; the scales, the reach and the magnitudes are small enough numbers. Lane 3 (from the
    // movelh below, lanes 0 and 1 of `slack`): the rotations.
    const __m128 large = _mm_set1_ps(kLargest);
    const __m128 fine = _mm_and_ps(
        _mm_and_ps(_mm_cmpge_ps(extents, _mm_setzero_ps()),
                   _mm_cmplt_ps(_mm_max_ps(_mm_and_ps(s, abs), _mm_and_ps(ps, abs)), large)),
        _mm_and_ps(_mm_cmplt_ps(out.scale, large),
                   _mm_cmple_ps(_mm_movelh_ps(slack, slack), _mm_set1_ps(kUnitSlack))));
    return (_mm_movemask_ps(fine) & 0xf) == 0xf;
}

// Per plane (n, d): the exact test's d + r, with its centre c and half sizes e, is
// n.c + d + |n|.e <= n.P + d + |n| offset + (|n|_1) halfSize (outside when that is below minus the
// margin), and at least n.P + d - |n| offset (inside when that is above the margin). Comparisons
// with a NaN are false: unsure.
inline FrustumCuller::Verdict FrustumCuller::Judge(const CameraPlanes& c, const Reach& q) {
    const __m128 ox = _mm_shuffle_ps(q.origin, q.origin, _MM_SHUFFLE(0, 0, 0, 0)),
                 oy = _mm_shuffle_ps(q.origin, q.origin, _MM_SHUFFLE(1, 1, 1, 1)),
                 oz = _mm_shuffle_ps(q.origin, q.origin, _MM_SHUFFLE(2, 2, 2, 2));
    // The first four planes (the sides) settle most renderers that lie outside.
    __m128 in[2];
    for (int h = 0; h < 2; ++h) {
        const int k = h * 4;
        const __m128 n = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(c.a + k), ox), _mm_mul_ps(_mm_load_ps(c.b + k), oy)),
            _mm_mul_ps(_mm_load_ps(c.c + k), oz));
        const __m128 near = _mm_add_ps(_mm_mul_ps(_mm_load_ps(c.length + k), q.offset),
                                       _mm_mul_ps(_mm_load_ps(c.sumMargin + k), q.scale));
        const __m128 most = _mm_add_ps(_mm_add_ps(_mm_add_ps(n, _mm_load_ps(c.dUp + k)), near),
                                       _mm_mul_ps(_mm_load_ps(c.sum + k), q.halfSize));
        if (_mm_movemask_ps(_mm_cmplt_ps(most, _mm_setzero_ps())) != 0) return Verdict::Outside;
        in[h] = _mm_cmpgt_ps(_mm_sub_ps(_mm_add_ps(n, _mm_load_ps(c.dDown + k)), near), _mm_setzero_ps());
    }
    if (_mm_movemask_ps(_mm_and_ps(in[0], in[1])) == 0xf) return Verdict::Inside;
    return Verdict::Unsure;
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
            c.length[k] = Length({p[0], p[1], p[2]});
            c.sum[k] = c.absA[k] + c.absB[k] + c.absC[k];
            c.sumMargin[k] = c.sum[k] * kMarginShare;
            const float dMargin = std::fabs(p[3]) * kMarginShare + kMarginFloor;
            c.dUp[k] = p[3] + dMargin;
            c.dDown[k] = p[3] - dMargin;
        }
        c.judged = true;
        for (int k = 0; k < 6; ++k) c.judged = c.judged && c.sum[k] + std::fabs(c.d[k]) < kLargest;
    }
    // A renderer is seen when some camera's planes do not have its world bounds outside. Its reach
    // settles most cameras without those bounds (a moving fish's are a world transform and a box
    // transform away); the exact test decides the rest.
    for (MeshRenderer* r : MeshRenderer::Enabled()) {
        if (!r->GetMesh()) continue;
        bool seen = false, unsure = true;
        Reach reach;
        if (ReachOf(*r, reach)) {
            unsure = false;
            for (const CameraPlanes& planes : planes_) {
                const Verdict v = planes.judged ? Judge(planes, reach) : Verdict::Unsure;
                if (v == Verdict::Inside) {
                    seen = true;
                    break;
                }
                unsure = unsure || v == Verdict::Unsure;
            }
        }
        if (!seen && unsure) {
            const Bounds b = r->WorldBounds();
            for (const CameraPlanes& planes : planes_)
                if (!Outside(planes, b)) {
                    seen = true;
                    break;
                }
        }
#ifndef NDEBUG
        bool exact = false;
        for (const CameraPlanes& planes : planes_) exact = exact || !Outside(planes, r->WorldBounds());
        assert(seen == exact && "the reach's verdicts are the exact bounds' ones");
#endif
        if (!seen) continue;
        r->MarkVisible(gPass);
        ++visible;
    }
    return visible;
}

}  // namespace Platform
