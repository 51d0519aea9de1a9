/*
 * Checks how colliders are fitted to the bounds of the objects around them. The tests build a
 * small hierarchy with renderers whose world bounds are set by hand, call one of the autosize
 * functions and compare the collider's local centre and size. The variants differ in their
 * sources: meshes alone, colliders alone, both together, or bounds passed in by the caller.
 * Sources are in world space while a collider's centre is relative to its object, so the expected
 * centres are the world centre less the object's position.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoundsProvider.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"
#include "utils/ColliderExtensions.h"

using namespace Platform;

namespace {

// Stands in for a renderer: reports the bounds it is given.
class FakeRenderer : public BoundsProvider {
public:
    RendererKind kind = RendererKind::Mesh;
    // World bounds as set by the test: moving the renderer's object does not change them.
    Bounds bounds;
    RendererKind Kind() const override { return kind; }
    Bounds WorldBounds() const override { return bounds; }
};

class Autosizing : public Testing::EngineFixture {
protected:
    // The object at (10, 0, 0) with one child mesh spanning x 9..13, y 0..2, z -1..1.
    SceneObject* Subject() {
        SceneObject* o = Create("Subject");
        o->GetTransform()->SetPosition({10, 0, 0});
        SceneObject* child = Create("Mesh");
        child->GetTransform()->SetParent(o->GetTransform());
        child->AddComponent<FakeRenderer>()->bounds = Bounds::FromMinMax({9, 0, -1}, {13, 2, 1});
        return o;
    }
};

}  // namespace

TEST_F(Autosizing, MeshesFitBoxSphereCapsuleAndCharacter) {
    SceneObject* o = Subject();
    auto* box = o->AddComponent<BoxCollider>();
    ColliderExtensions::AutosizeColliderOnlyMeshes(box);
    // The mesh bounds have their world centre at (11, 1, 0); less the object's (10, 0, 0) that is
    // (1, 1, 0). The size is 13 - 9 = 4 along x and 2 along y and z.
    EXPECT_EQ(box->Center(), Vector3(1, 1, 0));
    EXPECT_EQ(box->Size(), Vector3(4, 2, 2));

    auto* sphere = o->AddComponent<SphereCollider>();
    ColliderExtensions::AutosizeColliderOnlyMeshes(sphere);
    EXPECT_EQ(sphere->Center(), Vector3(1, 1, 0));
    // Half the longest side: 4 / 2 = 2. The sphere spans the bounds along each axis but does not
    // enclose their corners.
    EXPECT_EQ(sphere->Radius(), 2.0f);

    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->SetDirection(CapsuleDirection::X);
    ColliderExtensions::AutosizeColliderOnlyMeshes(capsule);
    // Although the capsule lies along X, its height is 2 and not the x size of 4. The radius of 2
    // is half that x size.
    EXPECT_EQ(capsule->Height(), 2.0f);
    EXPECT_EQ(capsule->Radius(), 2.0f);
    EXPECT_EQ(capsule->Direction(), CapsuleDirection::X);  // the axis is not changed

    auto* cc = o->AddComponent<CharacterController>();
    ColliderExtensions::AutosizeColliderOnlyMeshes(cc);
    EXPECT_EQ(cc->Center(), Vector3(1, 1, 0));
    EXPECT_EQ(cc->Height(), 2.0f);
    EXPECT_EQ(cc->Radius(), 2.0f);
}

TEST_F(Autosizing, AllSourcesOnlyGrowWhileMeshesAloneCanShrink) {
    SceneObject* o = Subject();
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({20, 1, 1});  // x 0..20 around the object's position
    // The box's own present bounds are among the sources, which is why this form cannot make it
    // smaller: x stays 20 wide though the mesh needs 4.
    ColliderExtensions::AutosizeCollider(box);
    EXPECT_EQ(box->Center(), Vector3(0, 0.75f, 0));  // x 0..20, y -0.5..2, z -1..1
    EXPECT_EQ(box->Size(), Vector3(20, 2.5f, 2));
    // Here the box's own bounds are left out, so x drops from 20 back to the mesh's 4.
    ColliderExtensions::AutosizeColliderOnlyMeshes(box);
    EXPECT_EQ(box->Size(), Vector3(4, 2, 2));
}

TEST_F(Autosizing, RenderersOfEachKindAndOtherCollidersCount) {
    SceneObject* o = Subject();
    SceneObject* sail = Create("Sail");
    sail->GetTransform()->SetParent(o->GetTransform());
    auto* skinned = sail->AddComponent<FakeRenderer>();
    skinned->kind = RendererKind::SkinnedMesh;
    // Inside the first mesh's range along x and z, but reaching up to y 6, so it changes the
    // height alone: 0..6 instead of 0..2.
    skinned->bounds = Bounds::FromMinMax({10, 2, 0}, {11, 6, 0.5f});
    auto* box = o->AddComponent<BoxCollider>();
    ColliderExtensions::AutosizeColliderOnlyMeshes(box);
    EXPECT_EQ(box->Size(), Vector3(4, 6, 2));

    // Another collider, on a child, is the only source of "only colliders".
    SceneObject* hull = Create("Hull");
    hull->GetTransform()->SetParent(o->GetTransform());
    hull->GetTransform()->SetLocalPosition({0, -1, 0});
    hull->AddComponent<SphereCollider>();  // radius 0.5 around (10, -1, 0)
    // Starts with radius 0.5 around (10, 0, 0), which lies within the bounds of the other two
    // colliders and so cannot affect the result.
    auto* sphere = o->AddComponent<SphereCollider>();
    ColliderExtensions::AutosizeColliderOnlyColliders(sphere);
    // The box above (x 9..13, y 0..6) and the hull sphere (y -1.5..-0.5): y spans 7.5.
    EXPECT_EQ(sphere->Radius(), 3.75f);
}

TEST_F(Autosizing, EmptySourcesAndOtherKinds) {
    SceneObject* bare = Create("Bare");
    bare->GetTransform()->SetPosition({3, 4, 5});
    auto* box = bare->AddComponent<BoxCollider>();
    box->SetSize({7, 7, 7});
    ColliderExtensions::AutosizeColliderOnlyColliders(box);  // it is the only collider: unchanged
    EXPECT_EQ(box->Size(), Vector3(7, 7, 7));
    // A null source and an empty list both leave the collider as it was.
    ColliderExtensions::AutosizeColliderToBounds(box, nullptr);
    ColliderExtensions::AutosizeColliderToBounds(box, std::vector<Bounds>{});
    EXPECT_EQ(box->Size(), Vector3(7, 7, 7));
    ColliderExtensions::AutosizeColliderOnlyMeshes(box);  // no renderers: bounds of zero at the origin
    // The zero bounds sit at the world origin, which seen from the object at (3, 4, 5) is (-3, -4,
    // -5). Having no meshes thus collapses the box instead of leaving it alone.
    EXPECT_EQ(box->Center(), Vector3(-3, -4, -5));
    EXPECT_EQ(box->Size(), Vector3(0, 0, 0));

    SceneObject* o = Subject();
    auto* mesh = o->AddComponent<MeshCollider>();
    // A mesh collider has no size to fit: the call must leave its single triangle untouched.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    ColliderExtensions::AutosizeCollider(mesh);
    EXPECT_EQ(mesh->Vertices().size(), 3u);
    EXPECT_EQ(mesh->Vertices()[1], Vector3(1, 0, 0));

    // These bounds are given as centre and size: x 0..2 and x 4..6, both with y and z 0..2. The
    // union covers the gap too, x 0..6, and its centre (3, 1, 1) less (3, 4, 5) gives (0, -3, -4).
    ColliderExtensions::AutosizeColliderToBounds(
        box, {Bounds({1, 1, 1}, {2, 2, 2}), Bounds({5, 1, 1}, {2, 2, 2})});
    EXPECT_EQ(box->Center(), Vector3(0, -3, -4));
    EXPECT_EQ(box->Size(), Vector3(6, 2, 2));
}

TEST_F(Autosizing, InactiveDescendantsDoNotCount) {
    SceneObject* o = Subject();
    SceneObject* hidden = Create("Hidden");
    hidden->GetTransform()->SetParent(o->GetTransform());
    hidden->AddComponent<FakeRenderer>()->bounds = Bounds::FromMinMax({-100, -100, -100}, {100, 100, 100});
    // If the hidden renderer counted, the box would become 200 wide on each axis.
    hidden->SetActive(false);
    auto* box = o->AddComponent<BoxCollider>();
    ColliderExtensions::AutosizeColliderOnlyMeshes(box);
    EXPECT_EQ(box->Size(), Vector3(4, 2, 2));
}
