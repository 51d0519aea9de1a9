/*
 * Checks ray casts and sphere overlaps against colliders placed by hand, with the expected
 * distances worked out from their sizes. Each test builds a small scene through the fixture, asks
 * the static Physics calls about it, and reads the answer from a RaycastHit or a list of
 * colliders. The transform test runs a physics step between its edits and its later queries; the
 * others query straight after building the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/PhysicsFixture.h"

using namespace Platform;

namespace {

class Queries : public Testing::PhysicsFixture {
protected:
    // The box is 1 thick along x and centred on the object, so a ray from the origin along +x
    // meets it half a unit before x: a wall at 4 is hit at 3.5.
    SceneObject* Wall(const std::string& name, float x, int layer, bool trigger = false) {
        SceneObject* o = Create(name);
        o->SetLayer(layer);
        o->GetTransform()->SetPosition({x, 0, 0});
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({1, 4, 4});
        box->SetTrigger(trigger);
        return o;
    }
};

}  // namespace

TEST_F(Queries, RayFindsTheFirstColliderOnItsLayersAndPassesTriggers) {
    Wall("Sensor", 2, 0, true);
    Wall("Near", 4, 3);
    Wall("Far", 8, 5);
    struct Case {
        const char* name;
        LayerMask mask;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // The sensor at 2 is nearer than both walls but is no row's answer, even when the mask holds
    // just its layer. The short ray stops at 3.4, a tenth before the near wall's face.
    const Case cases[] = {
        {"everything", LayerMask::Everything(), 100, "Near", 3.5f},
        {"only the far layer", LayerMask::Of({5}), 100, "Far", 7.5f},
        {"too short", LayerMask::Everything(), 3.4f, nullptr, 0},
        {"nothing", LayerMask::Nothing(), 100, nullptr, 0},
        {"the trigger's layer only", LayerMask::Of({0}), 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction has length 2, yet distances are expected in world units: 3.5 for the near
        // wall, not 1.75.
        bool found = Physics::Raycast({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask, hit);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->GetSceneObject()->Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(Vector3::Distance(hit.normal, {-1, 0, 0}), 0.0f, 1e-3f);
        EXPECT_EQ(hit.GetTransform(), hit.collider->GetTransform());
    }
}

TEST_F(Queries, RayFromInsideAColliderDoesNotHitIt) {
    // The ray starts at this ball's centre. Its surface at x = 1 must not count, which leaves the
    // wall as the first hit.
    Create("Ball")->AddComponent<SphereCollider>()->SetRadius(1);
    Wall("Wall", 5, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider->GetSceneObject()->Name(), "Wall");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100));  // no direction, no ray
}

TEST_F(Queries, RayNamesThePartOfABodyItHits) {
    SceneObject* boat = Create("Boat");
    boat->AddComponent<RigidBody>()->SetKinematic(true);
    auto* bow = boat->AddComponent<BoxCollider>();
    // The parts sit at z = 2 and z = -2 of one body, so each ray below can meet just one of them
    // and the hit has to name that collider, not merely the body.
    bow->SetCenter({0, 0, 2});
    auto* stern = boat->AddComponent<SphereCollider>();
    stern->SetCenter({0, 0, -2});
    boat->GetTransform()->SetPosition({10, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 2}, {1, 0, 0}, 100, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider, bow);
    EXPECT_EQ(hit.rigidBody, boat->GetComponent<RigidBody>());
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, -2}, {1, 0, 0}, 100, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider, stern);
}

TEST_F(Queries, CollidersFollowTheirTransformAndScale) {
    SceneObject* wall = Wall("Wall", 4, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::Everything(), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    wall->GetTransform()->SetLocalScale({4, 1, 1});  // 4 thick now: near face at x = 2
    wall->GetTransform()->SetPosition({4, 10, 0});   // and out of the ray's way
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100));
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {1, 0, 0}, 100, LayerMask::Everything(), hit));
    // The scale multiplies the box's size: 1 * 4 is 4 thick, so the face lies 2 before the centre
    // at 4.
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
}

TEST_F(Queries, MeshColliderIsHitOnItsTriangles) {
    SceneObject* ramp = Create("Ramp");
    auto* mesh = ramp->AddComponent<MeshCollider>();
    // A square of two triangles in the plane y = 0, from -5 to 5.
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, 10, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    // At x = 6 the ray crosses the plane y = 0 outside the square, whose edge is at 5.
    EXPECT_FALSE(Physics::Raycast({6, 3, 1}, {0, -1, 0}, 10));
}

TEST_F(Queries, OverlapSphereFindsTouchingShapes) {
    Create("Centre")->AddComponent<SphereCollider>();
    SceneObject* side = Create("Side");
    side->GetTransform()->SetPosition({1.9f, 0, 0});
    side->AddComponent<CapsuleCollider>()->SetDirection(CapsuleDirection::X);  // reaches x = 0.9
    SceneObject* corner = Create("Corner");
    corner->GetTransform()->SetPosition({1.4f, 1.4f, 0});  // its nearest corner is 1.27 from the centre
    corner->AddComponent<BoxCollider>();
    Wall("Sensor", 0, 0, true);
    // Names are sorted so that the comparisons don't depend on the order in which the colliders
    // are returned.
    auto names = [](std::vector<Collider*> cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->GetSceneObject()->Name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // Corner's box reaches in to x = 0.9 and y = 0.9, so it overlaps the bounding box of a radius
    // 1 sphere but not the sphere itself. Sensor surrounds the centre and is left out because
    // triggers are not asked for.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), (std::vector<std::string>{"Centre", "Side"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::Everything(), true)),
              (std::vector<std::string>{"Centre", "Sensor", "Side"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.5f)),
              (std::vector<std::string>{"Centre", "Corner", "Side"}));
}
