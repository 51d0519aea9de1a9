#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/FrustumCuller.h"
#include "platform/render/MeshLibrary.h"

namespace Platform {

namespace {
std::vector<MeshRenderer*> gEnabled;
}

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

const Mesh* MeshRenderer::GetMesh() const {
    return mesh_;
}

void MeshRenderer::SetMesh(const Mesh* m) {
    mesh_ = m;
    deformed_.reset();
    deformedDirty_ = true;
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
    deformedDirty_ = true;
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

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* m = const_cast<MeshRenderer*>(this)->DrawnMesh();
    if (!m) return Bounds(GetTransform()->Position(), Vector3());
    MeshBounds b = m->LocalBounds().Transformed(LocalToWorld());
    return Bounds(b.center, b.Size());
}

bool MeshRenderer::IsVisible() const {
    return visiblePass_ != 0 && visiblePass_ == FrustumCuller::Pass();
}

}  // namespace Platform
