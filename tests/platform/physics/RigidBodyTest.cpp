/*
 * Runs bodies through fixed steps of 0.02 s and compares where they end up with motion worked out
 * by hand. Most tests make unit boxes through a shared helper, set velocities, moves, constraints
 * or joints on them, step the world, and then read the result from the transform or the body.
 * Tolerances are tight where one step has an exact answer and loose where contacts, joints or many
 * steps add up. One test drops the fixture's world and makes a new one, to cover bodies that exist
 * without it.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/PhysicsFixture.h"

using namespace Platform;

namespace {

class Bodies : public Testing::PhysicsFixture {
protected:
    // Makes a body with a default box collider. The object is placed before the body is added, so
    // the body starts out at pos instead of being moved there afterwards.
    RigidBody* Body(const std::string& name, Vector3 pos, bool gravity = true) {
        SceneObject* o = Create(name);
        o->GetTransform()->SetPosition(pos);
        auto* rb = o->AddComponent<RigidBody>();
        rb->SetUseGravity(gravity);
        o->AddComponent<BoxCollider>();
        return rb;
    }
};

}  // namespace

TEST_F(Bodies, FallsUnderGravityAndRestsOnTheGround) {
    SceneObject* ground = Create("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    // The slab is 1 thick and centred at -0.5, so its top is at y = 0 and a unit crate at rest has
    // its centre at 0.5.
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    RigidBody* crate = Body("Crate", {0, 5, 0});
    Steps(25);  // half a second of free fall: about 1.2 units
    // 0.5 * 9.81 * 0.25 is 1.23, so y is near 3.77. The tolerance leaves room for the difference
    // between stepped and exact integration: updating velocity before position would give a drop
    // of 1.28.
    EXPECT_NEAR(crate->GetTransform()->Position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_LT(crate->Velocity().y, -4.0f);
    // Three more seconds. The fall of 4.5 units takes just under one, and the rest is time to
    // settle.
    Steps(150);
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(crate->Velocity().Magnitude(), 0.0f, 0.05f);
}

TEST_F(Bodies, FrozenAxesNeitherTurnNorMove) {
    RigidBody* boat = Body("Boat", {0, 0, 0}, false);
    RigidBodyConstraints c;
    c.bits = RigidBodyConstraints::FreezeRotationX | RigidBodyConstraints::FreezeRotationZ |
             RigidBodyConstraints::FreezePositionY;
    boat->SetConstraints(c);
    boat->SetAngularVelocity({2, 1, 2});  // only the turn about y is kept
    boat->SetVelocity({1, 3, 0});
    // Read back before any step: the frozen components are already gone once the velocities are
    // set.
    EXPECT_EQ(boat->AngularVelocity(), Vector3(0, 1, 0));
    EXPECT_EQ(boat->Velocity(), Vector3(1, 0, 0));
    Steps(50);
    Vector3 e = boat->GetTransform()->EulerAngles();
    // Folds an angle in 0 to 360 into its distance from no turn, so that 359.995 counts as 0.005
    // and not as almost a full circle.
    auto tilt = [](float deg) { return std::min(std::fabs(deg), std::fabs(360 - deg)); };
    EXPECT_LT(tilt(e.x), 0.01f);
    EXPECT_LT(tilt(e.z), 0.01f);
    EXPECT_GT(tilt(e.y), 10.0f);
    EXPECT_NEAR(boat->GetTransform()->Position().y, 0.0f, 1e-5f);
    EXPECT_GT(boat->GetTransform()->Position().x, 0.9f);
}

TEST_F(Bodies, DragSlowsByTheDocumentedFactor) {
    RigidBody* b = Body("B", {0, 0, 0}, false);
    b->SetDrag(5);
    b->SetVelocity({10, 0, 0});
    Steps(1);
    // One step with drag 5 takes off 5 * 0.02, a tenth: 10 becomes 9.
    EXPECT_NEAR(b->Velocity().x, 10 * (1 - 5 * 0.02f), 1e-3f);
}

TEST_F(Bodies, MovePositionReachesThePointInOneStep) {
    RigidBody* dynamicBody = Body("Dynamic", {0, 0, 0});
    dynamicBody->SetVelocity({1, 0, 0});
    RigidBody* kinematic = Body("Kinematic", {0, 10, 0});
    kinematic->SetKinematic(true);
    Steps(1);
    Vector3 before = dynamicBody->GetTransform()->Position();
    Vector3 velocityBefore = dynamicBody->Velocity();
    // This body has gravity and a sideways velocity. Neither may add to the move: the 0.02 along x
    // alone would exceed the tolerance below.
    dynamicBody->MovePosition(before + Vector3(0, 0, 2));
    kinematic->MovePosition({3, 10, 0});
    Steps(1);
    EXPECT_NEAR(Vector3::Distance(dynamicBody->GetTransform()->Position(), before + Vector3(0, 0, 2)), 0.0f,
                1e-3f);
    EXPECT_NEAR(dynamicBody->Velocity().x, velocityBefore.x, 1e-4f);  // its own velocity is handed back
    EXPECT_NEAR(dynamicBody->Velocity().z, 0.0f, 1e-4f);
    EXPECT_EQ(kinematic->GetTransform()->Position(), Vector3(3, 10, 0));
    // 3 units in one step of 0.02 s is 150 units per second.
    EXPECT_NEAR(kinematic->Velocity().x, 3 / 0.02f, 1e-2f);  // what the move made of it
}

TEST_F(Bodies, SettingTheTransformTeleportsTheBody) {
    RigidBody* b = Body("B", {0, 0, 0}, false);
    b->SetVelocity({1, 0, 0});
    Steps(1);
    // The jump must not be taken for motion: the velocity of 1 survives it and adds just its own
    // 0.02 in the next step.
    b->GetTransform()->SetPosition({50, 0, 0});
    Steps(1);
    EXPECT_NEAR(b->GetTransform()->Position().x, 50.02f, 1e-4f);
    b->SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(Quaternion::Angle(b->Rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.01f);
}

TEST_F(Bodies, WithoutAWorldBodiesArePlainData) {
    // The world goes before the body is made, so the body has none to join.
    physics.reset();
    RigidBody* b = Body("B", {0, 0, 0});
    b->SetVelocity({1, 2, 3});
    b->MovePosition({4, 0, 0});
    Steps(5);
    // Gravity is on and five steps have run, yet neither velocity nor position has drifted;
    // integrating would have put x at 4.1.
    EXPECT_EQ(b->Velocity(), Vector3(1, 2, 3));
    EXPECT_EQ(b->GetTransform()->Position(), Vector3(4, 0, 0));
    // A world made later takes the running components in, velocity included.
    physics = std::make_unique<PhysicsWorld>(*engine);
    // Gravity is switched off before the first step in the new world, so the stored velocity alone
    // moves the body: 4 + 1 * 0.02.
    b->SetUseGravity(false);
    Steps(1);
    EXPECT_NEAR(b->GetTransform()->Position().x, 4.02f, 1e-4f);
}

TEST_F(Bodies, ChainOnFixedJointsStaysTogetherWhileTheFirstIsDriven) {
    struct Case {
        const char* name;
        bool kinematicLeader;
    };
    for (const Case& c : {Case{"kinematic leader", true}, Case{"velocity-driven leader", false}}) {
        SCOPED_TRACE(c.name);
        RigidBody* lead = Body("Lead", {0, 0, 0}, false);
        lead->SetKinematic(c.kinematicLeader);
        RigidBodyConstraints upright;
        upright.bits = RigidBodyConstraints::FreezeRotationX | RigidBodyConstraints::FreezeRotationZ;
        lead->SetConstraints(upright);
        RigidBody* second = Body("Second", {0, 0, -2}, false);
        RigidBody* third = Body("Third", {0, 0, -4}, false);
        // The joints are connected while the bodies stand 2 apart in a line, and that spacing is
        // what the checks after the drive expect to find.
        second->GetSceneObject()->AddComponent<FixedJoint>()->SetConnectedBody(lead);
        third->GetSceneObject()->AddComponent<FixedJoint>()->SetConnectedBody(second);
        for (int k = 1; k <= 150; ++k) {
            // Forward along z, then curving to the right.
            float heading = k < 50 ? 0.0f : (k - 50) * 0.9f;
            // The heading stays 0 until k = 50, then grows by 0.9 degrees a step: 45 at k = 100
            // and 90 at k = 150.
            Quaternion q = Quaternion::Euler(0, heading, 0);
            Vector3 v = q * Vector3(0, 0, 3);
            if (c.kinematicLeader) {
                // A kinematic leader is moved by target, so the velocity is turned into one step's
                // travel: 3 * 0.02 is 0.06 units.
                lead->MovePosition(lead->GetTransform()->Position() + v * 0.02f);
                lead->MoveRotation(q);
            } else {
                lead->SetVelocity(v);
                lead->MoveRotation(q);
            }
            Steps(1);
        }
        Transform* t0 = lead->GetTransform();
        // The path is about 9 units long, 150 steps of 0.06, but it bends, so the straight
        // distance from the start is shorter.
        EXPECT_GT(t0->Position().Magnitude(), 5.0f);
        EXPECT_LT(Quaternion::Angle(t0->Rotation(), Quaternion::Euler(0, 90, 0)), 3.0f);  // the last heading
        // Each body keeps its place behind the one before, in that one's frame.
        EXPECT_NEAR(
            Vector3::Distance(t0->InverseTransformPoint(second->GetTransform()->Position()), {0, 0, -2}),
            0.0f, 0.05f);
        Transform* t1 = second->GetTransform();
        EXPECT_NEAR(
            Vector3::Distance(t1->InverseTransformPoint(third->GetTransform()->Position()), {0, 0, -2}), 0.0f,
            0.05f);
        EXPECT_LT(Quaternion::Angle(t0->Rotation(), third->GetTransform()->Rotation()), 2.0f);
        // Both cases use the same names and places, so the old chain is destroyed and a frame is
        // run before the next one is built.
        for (const char* n : {"Lead", "Second", "Third"}) engine->Destroy(engine->FindObject(n));
        Frames(1);
    }
}

TEST_F(Bodies, JointConnectedLaterKeepsThePoseOfThatMoment) {
    RigidBody* a = Body("A", {0, 0, 0}, false);
    RigidBody* b = Body("B", {3, 0, 0}, false);
    auto* joint = b->GetSceneObject()->AddComponent<FixedJoint>();
    joint->SetConnectedBody(nullptr);
    Steps(2);
    EXPECT_TRUE(joint->IsConnected());  // held to the world meanwhile
    // B has to be moved before the joint is connected: the offset held from then on is the one at
    // that moment, (0, 0, 5), and not the (3, 0, 0) it started with.
    b->GetTransform()->SetPosition({0, 0, 5});
    joint->SetConnectedBody(a);
    Steps(1);
    a->SetVelocity({0, 2, 0});
    Steps(50);
    // The pair turns as one (the push was off its centre); B keeps its place in A's frame.
    Vector3 offset = a->GetTransform()->InverseTransformPoint(b->GetTransform()->Position());
    EXPECT_NEAR(Vector3::Distance(offset, {0, 0, 5}), 0.0f, 0.05f);
    EXPECT_GT(a->GetTransform()->Position().y, 0.5f);
    // Destroying the connected body lets go; the joint does not fall back to the world.
    engine->Destroy(a->GetSceneObject());
    Steps(1);
    EXPECT_FALSE(joint->IsConnected());
}

TEST_F(Bodies, JointBreaksAboveItsBreakForce) {
    RigidBody* hanging = Body("Hanging", {0, 5, 0});
    hanging->SetMass(2);
    // No connected body is set on either joint, so each holds its box in place against the world
    // and has to carry its weight.
    hanging->GetSceneObject()->AddComponent<FixedJoint>()->SetBreakForce(5);  // weight 19.6 N
    RigidBody* strong = Body("Strong", {5, 5, 0});
    strong->GetSceneObject()->AddComponent<FixedJoint>()->SetBreakForce(1000);
    Steps(20);
    // A broken joint is removed from its object, not just marked as disconnected.
    EXPECT_EQ(hanging->GetSceneObject()->GetComponent<FixedJoint>(), nullptr);
    EXPECT_LT(hanging->GetTransform()->Position().y, 4.9f);
    EXPECT_NE(strong->GetSceneObject()->GetComponent<FixedJoint>(), nullptr);
    EXPECT_NEAR(strong->GetTransform()->Position().y, 5.0f, 0.01f);
}

TEST_F(Bodies, LayersThatIgnoreEachOtherDoNotCollide) {
    SceneObject* ground = Create("Ground");
    ground->SetLayer(4);
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    RigidBody* stone = Body("Stone", {0, 2, 0});
    RigidBody* ghost = Body("Ghost", {3, 2, 0});
    ghost->GetSceneObject()->SetLayer(6);
    // The pair is set as (6, 4) and read as (4, 6): the rule has no direction.
    Physics::IgnoreLayerCollision(6, 4);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 6));
    Steps(100);
    EXPECT_NEAR(stone->GetTransform()->Position().y, 0.5f, 0.05f);
    // Two seconds of free fall is about 19.6 units. At x = 3 the ghost is above the slab, which
    // reaches to 10, so it would have landed if the layers collided.
    EXPECT_LT(ghost->GetTransform()->Position().y, -5.0f);
}

// A kinematic body moved far in one step is where the move put it for rays and contacts at once,
// and while it creeps by small moves (within its broadphase slack) too.
TEST_F(Bodies, KinematicBodyMovedFarIsHitByRaysAndPushesDynamicBodies) {
    SceneObject* wall = Create("Wall");
    auto* wallBody = wall->AddComponent<RigidBody>();
    wallBody->SetKinematic(true);
    wall->AddComponent<BoxCollider>()->SetSize({1, 4, 4});
    SceneObject* crate = Create("Crate");
    crate->GetTransform()->SetPosition({30, 0, 0});
    auto* crateBody = crate->AddComponent<RigidBody>();
    crateBody->SetUseGravity(false);
    crate->AddComponent<BoxCollider>();
    Steps(1);
    // 25 units in one step: rays find it there, not where it was.
    wallBody->MovePosition({25, 0, 0});
    Steps(1);
    RaycastHit hit;
    // The wall is 4 tall, so its top is at y = 2, well within the 20 units this ray covers from y
    // = 10.
    ASSERT_TRUE(Physics::Raycast(Vector3(25, 10, 0), Vector3::Down(), hit, 20));
    EXPECT_EQ(hit.collider->GetSceneObject(), wall);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::Down(), hit, 20));
    // Small moves towards the crate: it is pushed ahead, never passed through.
    for (int k = 1; k <= 100; ++k) {
        // The wall's front face is half a unit ahead of its centre, so it reaches the crate's near
        // side at 29.5 when the wall is at 29, with k = 40.
        wallBody->MovePosition({25 + 0.1f * k, 0, 0});
        Steps(1);
    }
    // The wall ends at 35 with its face at 35.5, which puts a crate just touching it at 36. The
    // bound allows an overlap of 0.2.
    EXPECT_GT(crate->GetTransform()->Position().x, 35.8f);
    ASSERT_TRUE(Physics::Raycast(Vector3(35, 10, 0), Vector3::Down(), hit, 20));
    EXPECT_EQ(hit.collider->GetSceneObject(), wall);
}
