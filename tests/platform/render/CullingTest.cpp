#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "platform/render/Camera.h"
#include "platform/render/FrustumCuller.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// A headless engine with the renderer system (culling only) and a camera at the origin looking
// along +z.
class Culling : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        renderer = std::make_unique<Renderer>(RendererOptions{});
        std::string error;
        ASSERT_TRUE(renderer->Open(error));
        engine->AddSystem(renderer.get());
        SceneObject* cam = Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->farClip = 100;
    }
    void TearDown() override {
        engine->RemoveSystem(renderer.get());
        EngineFixture::TearDown();
        renderer.reset();
    }
    MeshRenderer* Box(Vector3 at, float size = 1) {
        SceneObject* o = Create("Box");
        o->GetTransform()->SetPosition(at);
        o->GetTransform()->SetLocalScale({size, size, size});
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMeshName("Box");
        return r;
    }
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(Culling, RenderersInsideTheFrustumAreVisibleAfterAFrame) {
    struct Case {
        const char* what;
        Vector3 at;
        float size;
        bool visible;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, 1, true},
        {"behind the camera", {0, 0, -10}, 1, false},
        {"far to the side", {50, 0, 10}, 1, false},
        {"just touching the side edge", {6.5f, 0, 10}, 2, true},
        {"past the far plane", {0, 0, 150}, 1, false},
        {"huge box around the camera", {0, 0, 0}, 40, true},
    };
    std::vector<MeshRenderer*> rs;
    for (const Case& c : cases) rs.push_back(Box(c.at, c.size));
    for (MeshRenderer* r : rs)
        EXPECT_FALSE(r->IsVisible()) << "nothing is visible before the first culled frame";
    Frames(1);
    for (size_t i = 0; i < rs.size(); ++i) EXPECT_EQ(rs[i]->IsVisible(), cases[i].visible) << cases[i].what;
}

TEST_F(Culling, VisibilityFollowsMovesDisablingAndCameras) {
    MeshRenderer* r = Box({0, 0, 10});
    Frames(1);
    ASSERT_TRUE(r->IsVisible());
    r->GetTransform()->SetPosition({0, 0, -10});
    EXPECT_TRUE(r->IsVisible()) << "the flag describes the last drawn frame";
    Frames(1);
    EXPECT_FALSE(r->IsVisible());

    r->GetTransform()->SetPosition({0, 0, 10});
    r->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(r->IsVisible()) << "a disabled renderer is never drawn";
    r->SetEnabled(true);
    EXPECT_FALSE(r->IsVisible()) << "re-enabled: not drawn yet";
    Frames(1);
    EXPECT_TRUE(r->IsVisible());

    // Turning the camera away hides it; a second camera looking at it shows it again.
    camera->GetTransform()->SetRotation(Quaternion::Euler(0, 180, 0));
    Frames(1);
    EXPECT_FALSE(r->IsVisible());
    SceneObject* other = Create("Other Camera");
    other->AddComponent<Camera>();
    Frames(1);
    EXPECT_TRUE(r->IsVisible());
}

TEST_F(Culling, WorldBoundsFollowScaleRotationAndBlendShapes) {
    MeshRenderer* r = Box({1, 2, 3});
    r->GetTransform()->SetLocalScale({2, 4, 6});
    Bounds b = r->WorldBounds();
    EXPECT_NEAR(b.center.x, 1, 1e-4);
    EXPECT_NEAR(b.extents.x, 1, 1e-4);
    EXPECT_NEAR(b.extents.y, 2, 1e-4);
    EXPECT_NEAR(b.extents.z, 3, 1e-4);
    r->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    b = r->WorldBounds();
    EXPECT_NEAR(b.extents.x, 3, 1e-4) << "a quarter turn swaps x and z";
    EXPECT_NEAR(b.extents.z, 1, 1e-4);

    SceneObject* s = Create("Sail");
    auto* sail = s->AddComponent<MeshRenderer>();
    sail->SetMeshName("Sail");
    ASSERT_EQ(sail->BlendShapeCount(), 1);
    float flatMaxX = sail->WorldBounds().Max().x;
    sail->SetBlendShapeWeight(0, 100);
    EXPECT_GT(sail->WorldBounds().Max().x, flatMaxX + 0.3f) << "the filled sail bellies out";
    sail->SetBlendShapeWeight(0, 250);
    EXPECT_EQ(sail->GetBlendShapeWeight(0), 100) << "weights are clamped to 0..100";
    sail->SetBlendShapeWeight(0, 0);
    EXPECT_NEAR(sail->WorldBounds().Max().x, flatMaxX, 1e-5);
}

// A morphing mesh's culling bounds come from its deformed positions alone, point by point in one
// pass; they must be the bits of the bounds of the mesh ApplyBlendShapes makes, for any weights,
// shapes shorter than the mesh, points at odd places and a point that is not a number.
TEST_F(Culling, MorphingBoundsAreThoseOfTheDeformedMeshToTheBit) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-3, 3);
    Mesh mesh;
    for (int i = 0; i < 240; ++i)
        mesh.positions.push_back({spread(random), spread(random) * 1e-3f, spread(random) * 40});
    mesh.positions[7] = {-0.0f, 0.0f, -0.0f};
    mesh.positions[90] = {1e-39f, -1e-39f, 3e7f};
    mesh.positions[150].y = std::numeric_limits<float>::quiet_NaN();
    for (size_t count : {240u, 170u}) {
        Mesh::BlendShape shape;
        for (size_t i = 0; i < count; ++i)
            shape.positionDeltas.push_back({spread(random), spread(random), -spread(random)});
        mesh.blendShapes.push_back(shape);
    }
    mesh.Changed();
    SceneObject* o = Create("Morph");
    o->GetTransform()->SetPosition({0.5f, -2, 7});
    o->GetTransform()->SetRotation(Quaternion::Euler(10, 35, -5));
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(&mesh);
    for (float a : {0.0f, 100.0f, 33.3f, 0.001f, 71.25f, 5.0f})
        for (float b : {0.0f, 100.0f, 12.5f, 99.99f}) {
            r->SetBlendShapeWeight(0, a);
            r->SetBlendShapeWeight(1, b);
            Mesh deformed;
            mesh.ApplyBlendShapes(r->blendShapeWeights, deformed);
            const MeshBounds local = a == 0 && b == 0 ? mesh.LocalBounds() : deformed.LocalBounds();
            const MeshBounds world = local.Transformed(r->LocalToWorld());
            const Bounds expected(world.center, world.Size());
            const Bounds got = r->WorldBounds();
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "weights " << a << ", " << b;
        }
}

// Culling bounds a morphing mesh by one box for every weight in 0..100: the deformed bounds, as
// WorldBounds takes them, must lie in it for any weights; a weight outside gives no box, and so
// does a mesh with a point that is not a number.
TEST_F(Culling, AMorphsCullingBoxHoldsItsBoundsForEveryWeight) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-2, 2);
    Mesh mesh;
    for (int i = 0; i < 400; ++i) mesh.positions.push_back({spread(random) + 40, spread(random), spread(random) * 3});
    for (size_t count : {400u, 250u, 400u}) {
        Mesh::BlendShape shape;
        for (size_t i = 0; i < count; ++i) shape.positionDeltas.push_back({spread(random), -spread(random), spread(random)});
        mesh.blendShapes.push_back(shape);
    }
    mesh.Changed();
    SceneObject* o = Create("Morph");
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(&mesh);
    std::uniform_real_distribution<float> weight(0, 100);
    for (int i = 0; i < 200; ++i) {
        for (int s = 0; s < 3; ++s)
            r->SetBlendShapeWeight(s, i % 4 == 0 ? (i / 4 + s) % 2 * 100.0f : weight(random));
        Mesh deformed;
        mesh.ApplyBlendShapes(r->blendShapeWeights, deformed);
        const MeshBounds& b = deformed.LocalBounds();
        const MeshBounds* box = r->CullingBox();
        ASSERT_NE(box, nullptr);
        const Vector3 lo = b.Min(), hi = b.Max(), boxLo = box->Min(), boxHi = box->Max();
        EXPECT_TRUE(lo.x >= boxLo.x && lo.y >= boxLo.y && lo.z >= boxLo.z && hi.x <= boxHi.x && hi.y <= boxHi.y &&
                    hi.z <= boxHi.z)
            << "weights " << r->blendShapeWeights[0] << ", " << r->blendShapeWeights[1] << ", "
            << r->blendShapeWeights[2];
    }
    r->blendShapeWeights[2] = 100.5f;
    EXPECT_EQ(r->CullingBox(), nullptr) << "a weight past 100";
    r->blendShapeWeights[2] = 50;
    mesh.positions[17].z = std::numeric_limits<float>::quiet_NaN();
    mesh.Changed();
    EXPECT_EQ(r->CullingBox(), nullptr) << "a point that is not a number";
}

// A renderer keeps its world bounds while its transform's world values and its local bounds stay;
// every edit that reaches either must show in the next bounds, to the bit, with a frame between
// (whoever reads the transform first) or without.
TEST_F(Culling, KeptBoundsFollowEveryEditOfTheirInputs) {
    SceneObject* parent = Create("Parent");
    SceneObject* other = Create("Other");
    other->GetTransform()->SetPosition({-3, 1, 2});
    other->GetTransform()->SetLocalScale({2, 1, 0.5f});
    MeshRenderer* r = Box({0, 0, 10});
    r->GetTransform()->SetParent(parent->GetTransform());
    Mesh changing;
    changing.positions = {{0, 0, 0}, {1, 2, 3}};
    changing.Changed();
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"parent moved",
         [&] {
             parent->GetTransform()->SetPosition({4, -1, 3});
         }},
        {"parent turned", [&] { parent->GetTransform()->SetRotation(Quaternion::Euler(0, 30, 10)); }},
        {"parent scaled",
         [&] {
             parent->GetTransform()->SetLocalScale({1, 3, 2});
         }},
        {"moved itself",
         [&] {
             r->GetTransform()->SetLocalPosition({0.25f, 0, -1});
         }},
        {"set where it is",
         [&] {
             r->GetTransform()->SetLocalPosition({0.25f, 0, -1});
         }},
        {"another parent", [&] { r->GetTransform()->SetParent(other->GetTransform(), false); }},
        {"another mesh", [&] { r->SetMeshName("Sail"); }},
        {"morphed", [&] { r->SetBlendShapeWeight(0, 40); }},
        {"a mesh set from code", [&] { r->SetMesh(&changing); }},
        {"that mesh edited in place",
         [&] {
             changing.positions.push_back({-5, 0, 0});
             changing.Changed();
         }},
        {"back to the root", [&] { r->GetTransform()->SetParent(nullptr, true); }},
    };
    for (bool frame : {false, true}) {
        for (const Case& c : cases) {
            (void)r->WorldBounds();
            c.edit();
            if (frame) Frames(1);
            const MeshBounds local = r->DrawnMesh()->LocalBounds().Transformed(r->LocalToWorld());
            const Bounds expected(local.center, local.Size());
            const Bounds got = r->WorldBounds();
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                << c.what << (frame ? ", a frame between" : "");
        }
        r->SetMeshName("Box");
        r->GetTransform()->SetParent(parent->GetTransform());
    }
}

TEST_F(Culling, RenderersOfferTheirBoundsToColliderSizing) {
    MeshRenderer* box = Box({0, 1, 0}, 2);
    BoundsProvider* p = box;
    EXPECT_EQ(p->Kind(), RendererKind::Mesh);
    EXPECT_EQ(p->WorldBounds().Size(), Vector3(2, 2, 2));
    SceneObject* s = Create("Sail");
    auto* sail = s->AddComponent<MeshRenderer>();
    sail->SetMeshName("Sail");
    EXPECT_EQ(static_cast<BoundsProvider*>(sail)->Kind(), RendererKind::SkinnedMesh)
        << "blend-shaped meshes count as skinned";
}

TEST_F(Culling, DestroyedRenderersLeaveTheDrawList) {
    MeshRenderer* r = Box({0, 0, 10});
    size_t before = MeshRenderer::Enabled().size();
    engine->Destroy(r->GetSceneObject());
    EXPECT_EQ(MeshRenderer::Enabled().size(), before - 1);
    Frames(2);  // culls without touching released memory
    EXPECT_EQ(renderer->VisibleRenderersLastFrame(), 0);
}

// Culling settles most renderers from a cheap reach (their parent's world values and their local
// ones) and takes the exact bounds only near a plane: its marks must be those of the plain test of
// every renderer's world bounds against every camera's planes. Random cameras, parents, children,
// roots, morphs, mirrored and flat scales, and then each renderer moved to just touch a plane of
// a camera, on either side; children whose offset from their parent points straight along a
// plane's normal make the reach as tight as it gets.
TEST_F(Culling, MarksAreThoseOfTheExactBoundsNearAndFarFromThePlanes) {
    std::mt19937 random(29);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto turn = [&] { return Quaternion::Euler(uniform(-180, 180), uniform(-180, 180), uniform(-180, 180)); };
    Mesh point;
    point.positions = {{0.5f, -0.25f, 2}};
    point.Changed();
    Mesh origin;
    origin.positions = {{0, 0, 0}};
    origin.Changed();
    // Two shapes, one shorter than the mesh, pulling points both ways.
    Mesh morph;
    for (int i = 0; i < 60; ++i) morph.positions.push_back({uniform(-1, 1), uniform(-2, 2), uniform(-0.5f, 0.5f)});
    for (size_t count : {60u, 35u}) {
        Mesh::BlendShape shape;
        for (size_t i = 0; i < count; ++i) shape.positionDeltas.push_back({uniform(-1, 1), uniform(-1, 1), uniform(-3, 3)});
        morph.blendShapes.push_back(shape);
    }
    morph.Changed();
    camera->GetTransform()->SetPosition({0, 2, -5});
    std::vector<Camera*> cameras{camera};
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = Create("Camera " + std::to_string(i));
        Camera* c = o->AddComponent<Camera>();
        c->fieldOfView = uniform(20, 90);
        c->nearClip = uniform(0.05f, 1);
        c->farClip = uniform(30, 300);
        o->GetTransform()->SetPositionAndRotation({uniform(-30, 30), uniform(-5, 20), uniform(-30, 30)}, turn());
        cameras.push_back(c);
    }
    struct Placed {
        MeshRenderer* renderer;
        Transform* moved;  // the parent, or the renderer's own transform for a root
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 300; ++i) {
        SceneObject* parent = Create("Parent");
        Transform* pt = parent->GetTransform();
        pt->SetPositionAndRotation({uniform(-80, 80), uniform(-20, 40), uniform(-80, 80)}, turn());
        const float flat = i % 17 == 0 ? 0.0f : 1.0f, mirror = i % 5 == 0 ? -1.0f : 1.0f;
        pt->SetLocalScale({uniform(0.2f, 3) * mirror, uniform(0.2f, 3) * flat, uniform(0.2f, 3)});
        SceneObject* child = Create("Child");
        Transform* ct = child->GetTransform();
        const bool root = i % 7 == 0;
        if (!root) ct->SetParent(pt, false);
        ct->SetLocalPosition({uniform(-6, 6), uniform(-6, 6), uniform(-6, 6)});
        ct->SetLocalRotation(turn());
        ct->SetLocalScale({uniform(0.3f, 2), uniform(0.3f, 2), uniform(0.3f, 2)});
        auto* r = child->AddComponent<MeshRenderer>();
        if (i % 4 == 0) {
            r->SetMeshName("Sail");
            r->SetBlendShapeWeight(0, i % 8 == 0 ? 100 : uniform(0, 100));
        } else {
            r->SetMeshName(i % 3 == 0 ? "Fish" : "Box");
        }
        if (i % 11 == 0) r->SetMesh(&point);
        if (i % 13 == 0) {
            r->SetMesh(&morph);
            r->SetBlendShapeWeight(0, uniform(0, 100));
            r->SetBlendShapeWeight(1, i % 26 == 0 ? 100 : uniform(0, 100));
            // Authored weights are not clamped: such a morph takes its exact bounds.
            if (i % 39 == 0) r->blendShapeWeights[1] = 140;
        }
        placed.push_back({r, root ? ct : pt});
    }
    auto expectExactMarks = [&](const char* when) {
        Frames(1);
        int wrong = 0, seen = 0;
        for (const Placed& p : placed) {
            const Bounds b = p.renderer->WorldBounds();
            bool visible = false;
            for (Camera* c : cameras) {
                float planes[6][4];
                FrustumCuller::FrustumPlanes(c->ViewProjection(), planes);
                bool outside = false;
                for (auto& plane : planes) outside = outside || FrustumCuller::BoxOutside(plane, b);
                visible = visible || !outside;
            }
            wrong += p.renderer->IsVisible() != visible;
            seen += visible;
        }
        EXPECT_EQ(wrong, 0) << when;
        EXPECT_GT(seen, 0) << when;
        EXPECT_LT(seen, static_cast<int>(placed.size())) << when;
    };
    expectExactMarks("scattered");

    // Each renderer moved so that its bounds' d + r against a random plane of a random camera is a
    // hair from zero.
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            float planes[6][4];
            FrustumCuller::FrustumPlanes(cameras[random() % cameras.size()]->ViewProjection(), planes);
            const float* plane = planes[random() % 6];
            const Vector3 n{plane[0], plane[1], plane[2]};
            if (round == 3 && p.moved != p.renderer->GetTransform()) {
                // The child's offset along the normal, its parent unturned and unscaled; half of
                // them a single point at the child's origin.
                p.moved->SetRotation(Quaternion::Identity());
                p.moved->SetLocalScale(Vector3::One());
                if (i % 2 == 0) p.renderer->SetMesh(&origin);
                p.renderer->GetTransform()->SetLocalPosition(n.Normalized() * uniform(-8, 8));
            }
            const Bounds b = p.renderer->WorldBounds();
            const float v = Vector3::Dot(n, b.center) + plane[3] + std::fabs(n.x) * b.extents.x +
                            std::fabs(n.y) * b.extents.y + std::fabs(n.z) * b.extents.z;
            const float target = uniform(-1, 1) * (round == 0 ? 1e-2f : round == 1 ? 1e-4f : 1e-6f);
            p.moved->SetPosition(p.moved->Position() + n * ((target - v) / n.SqrMagnitude()));
        }
        expectExactMarks(round == 3 ? "offsets along the normals, a hair from a plane" : "a hair from a plane");
    }
}
