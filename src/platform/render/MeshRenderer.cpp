#include "platform/render/MeshRenderer.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cassert>
#include <cstring>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/PoseLanes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/FrustumCuller.h"
#include "platform/render/MeshLibrary.h"

namespace Platform {

namespace {
std::vector<MeshRenderer*> gEnabled;
// Room for a morphing mesh's positions while its bounds are taken (one thread draws).
std::vector<Vector3>& ScratchPositions() {
    static std::vector<Vector3> positions;
    return positions;
}
}  // namespace

void MeshRenderer::Register(TypeRegistry& r) {
    r.AddComponent<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture)
        .EnumField("shading", &MeshRenderer::shading,
                   {{"Toon", Shading::Toon}, {"Soft", Shading::Soft}, {"Unlit", Shading::Unlit}})
        .Field("castShadow", &MeshRenderer::castShadow)
        .Field("blendShapeWeights", &MeshRenderer::blendShapeWeights);
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
    return gEnabled;
}

void MeshRenderer::OnCreate() {
    if (!mesh_ && !mesh.empty()) SetMeshName(mesh);
}
void MeshRenderer::OnEnable() {
    gEnabled.push_back(this);
}
void MeshRenderer::OnDisable() {
    std::erase(gEnabled, this);
    visiblePass_ = 0;
}

void MeshRenderer::SetMesh(const Mesh* m) {
    mesh_ = m;
    deformed_.reset();
    WeightsChanged();
}

void MeshRenderer::SetMeshName(const std::string& name) {
    mesh = name;
    const Mesh* m = MeshLibrary::Find(name);
    if (!m && !name.empty())
        Log::Warning("MeshRenderer on '" + GetSceneObject()->Name() + "': no mesh named '" + name + "'");
    SetMesh(m);
}

int MeshRenderer::BlendShapeCount() const {
    return mesh_ ? static_cast<int>(mesh_->blendShapes.size()) : 0;
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index > 255) return;
    weight = std::clamp(weight, 0.0f, 100.0f);
    if (blendShapeWeights.size() <= static_cast<size_t>(index))
        blendShapeWeights.resize(static_cast<size_t>(index) + 1, 0.0f);
    if (blendShapeWeights[static_cast<size_t>(index)] == weight) return;
    blendShapeWeights[static_cast<size_t>(index)] = weight;
    WeightsChanged();
}

float MeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= blendShapeWeights.size()) return 0.0f;
    return blendShapeWeights[static_cast<size_t>(index)];
}

const Mesh* MeshRenderer::DrawnMesh() {
    if (!mesh_ || mesh_->blendShapes.empty()) return mesh_;
    bool any = false;
    for (size_t i = 0; i < blendShapeWeights.size() && i < mesh_->blendShapes.size(); ++i)
        any |= blendShapeWeights[i] != 0.0f;
    if (!any) return mesh_;
    if (!deformed_) {
        deformed_ = std::make_unique<Mesh>();
        deformedDirty_ = true;
    }
    if (deformedDirty_) {
        mesh_->ApplyBlendShapes(blendShapeWeights, *deformed_);
        deformedDirty_ = false;
    }
    return deformed_.get();
}

Matrix4 MeshRenderer::LocalToWorld() const {
    const Transform* t = GetTransform();
    return Matrix4::TRS(t->Position(), t->Rotation(), t->LossyScale());
}

RendererKind MeshRenderer::Kind() const {
    return mesh_ && !mesh_->blendShapes.empty() ? RendererKind::SkinnedMesh : RendererKind::Mesh;
}

namespace {

inline __m128 Lanes(Vector3 v) {
    return _mm_setr_ps(v.x, v.y, v.z, 0.0f);
}

// local.Transformed(Matrix4::TRS(p, q, s)) with the matrix's columns, the centre and the half size in
// registers' lanes: each lane makes the same products and sums, in the same order, as the scalar
// code's row of it (PoseLanes), so the bits are the same.
MeshBounds TransformedInLanes(const MeshBounds& local, Vector3 p, Quaternion q, Vector3 s) {
    if (local.Empty()) return local;
    const __m128 rotation = PoseLanes::Load(q);
    const __m128 x = PoseLanes::Rotate(rotation, _mm_setr_ps(s.x, 0, 0, 0));
    const __m128 y = PoseLanes::Rotate(rotation, _mm_setr_ps(0, s.y, 0, 0));
    const __m128 z = PoseLanes::Rotate(rotation, _mm_setr_ps(0, 0, s.z, 0));
    const Vector3 c = local.center, e = local.extents;
    const __m128 centre =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(c.x)), _mm_mul_ps(y, _mm_set1_ps(c.y))),
                              _mm_mul_ps(z, _mm_set1_ps(c.z))),
                   PoseLanes::Load(p));
    const __m128 abs = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 extents = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_and_ps(x, abs), _mm_set1_ps(e.x)),
                                                 _mm_mul_ps(_mm_and_ps(y, abs), _mm_set1_ps(e.y))),
                                      _mm_mul_ps(_mm_and_ps(z, abs), _mm_set1_ps(e.z)));
    MeshBounds b;
    PoseLanes::Store(b.center, centre);
    PoseLanes::Store(b.extents, extents);
#ifndef NDEBUG
    const MeshBounds scalar = local.Transformed(Matrix4::TRS(p, q, s));
    assert((std::memcmp(&scalar, &b, sizeof b) == 0 || scalar.center != scalar.center ||
            scalar.extents != scalar.extents) &&
           "the bounds in lanes are the scalar transform's bits");
#endif
    return b;
}

}  // namespace

// The bounds of the positions ApplyBlendShapes makes, as Mesh::Changed makes them: each position
// with the shapes' deltas added in the shapes' order, then taken into the box (kept as centre and
// half size, so rounded at every point). One pass over the points, their x, y and z side by side
// in one register's lanes: every sum and product is the same IEEE operation as the scalar one, and
// minps and maxps give what fminf and fmaxf give for numbers. A point with a NaN takes the scalar
// way (fminf passes a NaN over; minps would keep it).
MeshBounds MeshRenderer::DeformedBounds() const {
    struct Shape {
        const Vector3* deltas;
        size_t count;
        __m128 weight;
    };
    Shape shapes[8];
    size_t shapeCount = 0;
    const size_t n = mesh_->positions.size();
    for (size_t s = 0; s < mesh_->blendShapes.size() && s < blendShapeWeights.size(); ++s) {
        const float w = blendShapeWeights[s] / 100.0f;
        if (w == 0.0f) continue;
        const std::vector<Vector3>& deltas = mesh_->blendShapes[s].positionDeltas;
        if (shapeCount == std::size(shapes)) return DeformedBoundsOneByOne();
        shapes[shapeCount++] = {deltas.data(), std::min(deltas.size(), n), _mm_set1_ps(w)};
    }
    MeshBounds b;
    if (n == 0) return b;
    const __m128 half = _mm_set1_ps(0.5f);
    __m128 centre = _mm_setzero_ps(), extents = _mm_setzero_ps();
    bool empty = true;
    for (size_t i = 0; i < n; ++i) {
        __m128 p = Lanes(mesh_->positions[i]);
        for (size_t s = 0; s < shapeCount; ++s)
            if (i < shapes[s].count)
                p = _mm_add_ps(p, _mm_mul_ps(Lanes(shapes[s].deltas[i]), shapes[s].weight));
        if (empty) {
            centre = p;
            extents = _mm_setzero_ps();
            empty = false;
            continue;
        }
        if ((_mm_movemask_ps(_mm_cmpunord_ps(p, p)) & 7) != 0) {
            alignas(16) float c[4], e[4], q[4];
            _mm_store_ps(c, centre);
            _mm_store_ps(e, extents);
            _mm_store_ps(q, p);
            MeshBounds one{{c[0], c[1], c[2]}, {e[0], e[1], e[2]}};
            one.Encapsulate({q[0], q[1], q[2]});
            centre = Lanes(one.center);
            extents = Lanes(one.extents);
            continue;
        }
        const __m128 lo = _mm_min_ps(_mm_sub_ps(centre, extents), p);
        const __m128 hi = _mm_max_ps(_mm_add_ps(centre, extents), p);
        centre = _mm_mul_ps(_mm_add_ps(lo, hi), half);
        extents = _mm_mul_ps(_mm_sub_ps(hi, lo), half);
    }
    alignas(16) float c[4], e[4];
    _mm_store_ps(c, centre);
    _mm_store_ps(e, extents);
    b.center = {c[0], c[1], c[2]};
    b.extents = {e[0], e[1], e[2]};
    return b;
}

// The same bounds the long way: the positions made whole first, then taken one by one.
MeshBounds MeshRenderer::DeformedBoundsOneByOne() const {
    std::vector<Vector3>& positions = ScratchPositions();
    positions = mesh_->positions;
    for (size_t s = 0; s < mesh_->blendShapes.size() && s < blendShapeWeights.size(); ++s) {
        float w = blendShapeWeights[s] / 100.0f;
        if (w == 0.0f) continue;
        const Mesh::BlendShape& bs = mesh_->blendShapes[s];
        for (size_t i = 0; i < bs.positionDeltas.size() && i < positions.size(); ++i)
            positions[i] += bs.positionDeltas[i] * w;
    }
    MeshBounds b;
    for (const Vector3& p : positions) b.Encapsulate(p);
    return b;
}

const MeshBounds& MeshRenderer::DrawnLocalBounds() const {
    if (mesh_->blendShapes.empty()) return mesh_->LocalBounds();
    bool any = false;
    for (size_t i = 0; i < blendShapeWeights.size() && i < mesh_->blendShapes.size(); ++i)
        any |= blendShapeWeights[i] != 0.0f;
    if (!any) return mesh_->LocalBounds();
    if (deformed_ && !deformedDirty_) return deformed_->LocalBounds();
    if (deformedBoundsDirty_) {
        deformedBounds_ = DeformedBounds();
        deformedBoundsDirty_ = false;
    }
#ifndef NDEBUG
    Mesh full;
    mesh_->ApplyBlendShapes(blendShapeWeights, full);
    assert(std::memcmp(&full.LocalBounds(), &deformedBounds_, sizeof deformedBounds_) == 0 &&
           "the deformed bounds are those of the deformed mesh");
#endif
    return deformedBounds_;
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh_) return Bounds(GetTransform()->Position(), Vector3());
    const MeshBounds& local = mesh_->blendShapes.empty() ? mesh_->LocalBounds() : DrawnLocalBounds();
    const Transform* t = GetTransform();
    const uint64_t stamp = t->WorldStamp();
    static_assert(sizeof(MeshBounds) == 6 * sizeof(float), "no padding bytes in the compared bounds");
    if (!boundsCache_.valid || stamp != boundsCache_.worldStamp ||
        std::memcmp(&local, &boundsCache_.local, sizeof local) != 0) {
        const MeshBounds b = TransformedInLanes(local, t->Position(), t->Rotation(), t->LossyScale());
        boundsCache_.worldStamp = stamp;
        boundsCache_.local = local;
        boundsCache_.world = Bounds(b.center, b.Size());
        boundsCache_.valid = true;
    }
#ifndef NDEBUG
    const MeshBounds fresh = local.Transformed(LocalToWorld());
    const Bounds expected(fresh.center, fresh.Size());
    assert(std::memcmp(&expected, &boundsCache_.world, sizeof expected) == 0 &&
           "the kept bounds are what the transform and the mesh give now");
#endif
    return boundsCache_.world;
}

// Each deformed point is p + sum of w delta over the shapes with w in [0, 1]: each coordinate lies
// between p plus the negative deltas and p plus the positive ones (the float sums too, as rounding
// is monotonic). The deformed bounds are kept as centre and half size, rounded again at every
// point, so they may pass the points' extremes by a few units in the last place of the box's
// magnitude per point: the envelope is grown by four of those per point, and a share more.
void MeshRenderer::MakeEnvelope() const {
    MorphEnvelope& envelope = *envelope_;
    envelope = {mesh_->Uid(), mesh_->Version(), MeshBounds(), false, true};
    const size_t n = mesh_->positions.size();
    if (n == 0) return;
    Vector3 lo = mesh_->positions[0], hi = lo;
    for (size_t i = 0; i < n; ++i) {
        Vector3 down = mesh_->positions[i], up = down;
        for (const Mesh::BlendShape& shape : mesh_->blendShapes) {
            if (i >= shape.positionDeltas.size()) continue;
            const Vector3 d = shape.positionDeltas[i];
            down = down + Vector3::Min(d, Vector3());
            up = up + Vector3::Max(d, Vector3());
        }
        for (float v : {down.x, down.y, down.z, up.x, up.y, up.z})
            if (!std::isfinite(v)) return;
        lo = Vector3::Min(lo, down);
        hi = Vector3::Max(hi, up);
    }
    const float magnitude = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                                      std::fabs(hi.y), std::fabs(hi.z)});
    const float grow = magnitude * (static_cast<float>(n) * 4.8e-7f + 1e-5f);
    const Vector3 g{grow, grow, grow};
    envelope.box = MeshBounds::FromMinMax(lo - g, hi + g);
    // The box's own centre and half size round too: grown once more by the same.
    envelope.box.extents = envelope.box.extents + g;
    envelope.usable = std::isfinite(envelope.box.extents.x + envelope.box.extents.y + envelope.box.extents.z +
                                    envelope.box.center.x + envelope.box.center.y + envelope.box.center.z);
}

const MeshBounds* MeshRenderer::MorphCullingBox() const {
    for (size_t i = 0; i < blendShapeWeights.size() && i < mesh_->blendShapes.size(); ++i)
        if (!(blendShapeWeights[i] >= 0.0f && blendShapeWeights[i] <= 100.0f)) return nullptr;
    if (!envelope_) envelope_ = std::make_unique<MorphEnvelope>();
    if (!envelope_->made || envelope_->uid != mesh_->Uid() || envelope_->version != mesh_->Version()) MakeEnvelope();
    return envelope_->usable ? &envelope_->box : nullptr;
}

bool MeshRenderer::IsVisible() const {
    return visiblePass_ != 0 && visiblePass_ == FrustumCuller::Pass();
}

}  // namespace Platform
