#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/IBlendShapeTarget.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/physics/BoundsProvider.h"
#include "platform/render/Matrix4.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBounds.h"

namespace Platform {

class TypeRegistry;

// How a surface takes the light: Toon has two soft-edged bands (the default bright casual look),
// Soft a smooth wrap-around light, Unlit shows the colours as they are.
enum class Shading { Toon, Soft, Unlit };

// Draws a mesh with a simple material: a colour (multiplied with the mesh's vertex colours, see
// Mesh::colors), an optional texture and a shading style. The drawn mesh is one of the library's
// (authored "mesh": "Fish") or one set from code.
// Blend shapes: weights 0..100 per shape of the mesh; 100 applies the shape's full delta (the
// sail's shape 0 is the sail filled by wind). Weights outside 0..100 are clamped. The renderer is
// the blend-shape target that animations and the boat find on a morphing mesh's object.
class MeshRenderer : public BoundsProvider, public IBlendShapeTarget {
public:
    static void Register(TypeRegistry& r);

    // Authored.
    std::string mesh;  // library mesh name; "" draws nothing
    Color color = Color::White();
    std::string texture;  // procedural texture name (TextureLibrary); "" for none
    Shading shading = Shading::Toon;
    bool castShadow = true;  // a soft round shadow on the water or ground under the object
    std::vector<float> blendShapeWeights;

    const Mesh* GetMesh() const { return mesh_; }
    // The mesh outlives the renderer (library meshes live for the run).
    void SetMesh(const Mesh* m);
    void SetMeshName(const std::string& name);

    int BlendShapeCount() const override;
    void SetBlendShapeWeight(int index, float weight) override;
    float GetBlendShapeWeight(int index) const override;

    // Whether a camera drew this renderer in the most recent frame (frustum test of its world
    // bounds against each enabled camera). Also maintained headless, by the Renderer system; false
    // when no frame has been culled since the renderer was enabled.
    bool IsVisible() const;
    // The mesh's bounds (blend shapes applied) through the object's world transform, in world units.
    // Also what collider auto-sizing reads (BoundsProvider).
    Bounds WorldBounds() const override;
    // SkinnedMesh when the mesh has blend shapes (the sail), Mesh otherwise.
    RendererKind Kind() const override;
    Matrix4 LocalToWorld() const;

    // ---- for the renderer
    // The mesh as it is drawn: the library mesh, or a private copy with the blend shapes applied.
    const Mesh* DrawnMesh();
    void MarkVisible(uint64_t pass) { visiblePass_ = pass; }
    // A box in the object's local space that holds the local bounds of WorldBounds: the mesh's,
    // or for a morphing mesh one that holds them for any weights in 0..100 (nullptr when a weight
    // lies outside, or the mesh's numbers give no such box). For culling, which then needs the
    // deformed points only near a frustum's edge. Needs a mesh.
    const MeshBounds* CullingBox() const {
        return mesh_->blendShapes.empty() ? &mesh_->LocalBounds() : MorphCullingBox();
    }
    static const std::vector<MeshRenderer*>& Enabled();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The local bounds of the drawn mesh. A morphing mesh's come from its deformed positions alone
    // when the deformed copy is not up to date: culling (also headless) needs no normals.
    const MeshBounds& DrawnLocalBounds() const;
    MeshBounds DeformedBounds() const;
    MeshBounds DeformedBoundsOneByOne() const;
    void WeightsChanged() {
        deformedDirty_ = true;
        deformedBoundsDirty_ = true;
    }

    const Mesh* mesh_ = nullptr;
    std::unique_ptr<Mesh> deformed_;
    bool deformedDirty_ = true;
    mutable bool deformedBoundsDirty_ = true;
    mutable MeshBounds deformedBounds_;
    // The last world bounds and what they were made of: the transform's world values (known by
    // their stamp, Transform::WorldStamp) and the local bounds. Equal inputs give equal bounds, so
    // a renderer that neither moved nor morphed since is given its last bounds again.
    struct WorldBoundsCache {
        uint64_t worldStamp = 0;
        MeshBounds local;
        Bounds world;
        bool valid = false;
    };
    mutable WorldBoundsCache boundsCache_;
    // CullingBox's box for a morphing mesh, made once per mesh and version: every point moved by
    // each shape's delta or not, then grown for the rounding of the deformed bounds.
    struct MorphEnvelope {
        uint64_t uid = 0, version = 0;
        MeshBounds box;
        bool usable = false, made = false;
    };
    // Made on the first ask (only morphing meshes have one).
    mutable std::unique_ptr<MorphEnvelope> envelope_;
    void MakeEnvelope() const;
    const MeshBounds* MorphCullingBox() const;
    uint64_t visiblePass_ = 0;
};

}  // namespace Platform
