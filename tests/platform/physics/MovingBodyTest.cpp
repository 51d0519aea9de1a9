// Bodies that move every step, and what follows them: the trigger volumes on their objects and
// children, and Bullet's view of kinematic bodies for rays, contacts and joints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/PhysicsFixture.h"

using namespace Platform;

namespace {

// Counts the trigger events its object hears, by the other object's name.
class Hears : public Component, public ITriggerListener {
public:
    std::vector<std::string> enters, exits;
    void OnTriggerEnter(Collider* other) override { enters.push_back(other->GetSceneObject()->Name()); }
    void OnTriggerExit(Collider* other) override { exits.push_back(other->GetSceneObject()->Name()); }
};

class MovingBodies : public Testing::PhysicsFixture {
protected:
    // A kinematic body at `at` with a small sphere trigger on a child `offset` away.
    SceneObject* Carrier(const std::string& name, Vector3 at, Vector3 offset) {
        SceneObject* o = Create(name);
        o->GetTransform()->SetPosition(at);
        o->AddComponent<RigidBody>()->SetKinematic(true);
        SceneObject* probe = Create(name + "Probe");
        probe->GetTransform()->SetParent(o->GetTransform(), false);
        probe->GetTransform()->SetLocalPosition(offset);
        auto* s = probe->AddComponent<SphereCollider>();
        s->SetRadius(0.25f);
        s->SetTrigger(true);
        return o;
    }
    SceneObject* Marker(const std::string& name, Vector3 at) {
        SceneObject* o = Create(name);
        o->GetTransform()->SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({1, 1, 1});
        box->SetTrigger(true);
        return o;
    }
    static SceneObject* Probe(SceneObject* carrier) {
        return carrier->GetTransform()->GetChild(0)->GetSceneObject();
    }
    // Moves `body` by `delta` per step for `steps` steps.
    void Drive(RigidBody* body, Vector3 delta, int steps) {
        for (int i = 0; i < steps; ++i) {
            body->MovePosition(body->GetTransform()->Position() + delta);
            Steps(1);
        }
    }
};

}  // namespace

// The probe rides along at its offset; moving it on its parent, or handing it to another parent,
// is seen at the next step.
TEST_F(MovingBodies, ChildTriggersFollowTheirBodyAndTheirOwnEdits) {
    SceneObject* carrier = Carrier("Carrier", {0, 0, 0}, {0, 0, 2});
    auto* hears = Probe(carrier)->AddComponent<Hears>();
    Marker("North", {6, 0, 2});
    Marker("South", {6, 0, -2});
    auto* body = carrier->GetComponent<RigidBody>();
    Drive(body, {0.5f, 0, 0}, 16);  // the probe passes through North: its box is x in [5.5, 6.5]
    EXPECT_EQ(hears->enters, std::vector<std::string>{"North"});
    EXPECT_EQ(hears->exits, std::vector<std::string>{"North"});
    EXPECT_NEAR(Probe(carrier)->GetTransform()->Position().x, 8.0f, 1e-4f);

    // Back past North to the start, then the probe moved to the south side on its parent: on the
    // way out again it meets South only.
    Drive(body, {-0.5f, 0, 0}, 16);
    Probe(carrier)->GetTransform()->SetLocalPosition({0, 0, -2});
    Drive(body, {0.5f, 0, 0}, 16);
    EXPECT_EQ(hears->enters, (std::vector<std::string>{"North", "North", "South"}));
    EXPECT_EQ(hears->exits, (std::vector<std::string>{"North", "North", "South"}));

    // Handed to a body standing still at the north marker, it enters North there and stays.
    SceneObject* post = Create("Post");
    post->GetTransform()->SetPosition({6, 0, 2});
    post->AddComponent<RigidBody>()->SetKinematic(true);
    Transform* probe = Probe(carrier)->GetTransform();
    probe->SetParent(post->GetTransform(), false);
    probe->SetLocalPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(hears->exits.back(), "South");
    EXPECT_EQ(hears->enters.back(), "North");
    Drive(body, {-0.5f, 0, 0}, 12);  // the first carrier leaves; the probe no longer goes with it
    EXPECT_EQ(hears->enters.back(), "North");
    EXPECT_EQ(hears->exits.back(), "South");
    EXPECT_EQ(probe->Position(), Vector3(6, 0, 2));
}

// A trigger on the body's own object follows the body, and a changed radius is taken at once.
TEST_F(MovingBodies, TriggersOnTheBodysObjectFollowItAndTheirEdits) {
    SceneObject* carrier = Create("Carrier");
    carrier->AddComponent<RigidBody>()->SetKinematic(true);
    auto* sphere = carrier->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    sphere->SetTrigger(true);
    auto* hears = carrier->AddComponent<Hears>();
    Marker("Far", {3, 0, 0});
    auto* body = carrier->GetComponent<RigidBody>();
    Drive(body, {0.5f, 0, 0}, 2);  // at x = 1: the box starts at 2.5
    EXPECT_TRUE(hears->enters.empty());
    sphere->SetRadius(2);
    Steps(1);
    EXPECT_EQ(hears->enters, std::vector<std::string>{"Far"});
}

// Bullet's copy of a kinematic body is only brought up to date when something reads it; each of
// those readers sees where the body is now.
TEST_F(MovingBodies, RaysContactsAndJointsSeeKinematicBodiesWhereTheyAre) {
    SceneObject* mover = Create("Mover");
    auto* kinematic = mover->AddComponent<RigidBody>();
    kinematic->SetKinematic(true);
    mover->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    Drive(kinematic, {0, 0, 0.5f}, 10);  // now at z = 5

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 5}, {1, 0, 0}, 20, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider->GetSceneObject(), mover);
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 20, LayerMask::Everything(), hit));
    EXPECT_NEAR(kinematic->Velocity().z, 25.0f, 1e-3f);  // 0.5 a step of 0.02 s

    // A dynamic box in its way is pushed ahead of it.
    SceneObject* crate = Create("Crate");
    crate->GetTransform()->SetPosition({0, 0, 6.2f});
    auto* dynamicBody = crate->AddComponent<RigidBody>();
    dynamicBody->SetUseGravity(false);
    crate->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    Drive(kinematic, {0, 0, 0.1f}, 20);  // to z = 7
    EXPECT_GT(crate->GetTransform()->Position().z, 7.9f);

    // A body joined to the moving one is carried along.
    SceneObject* tail = Create("Tail");
    tail->GetTransform()->SetPosition({0, 0, 3});
    auto* tailBody = tail->AddComponent<RigidBody>();
    tailBody->SetUseGravity(false);
    tail->AddComponent<SphereCollider>()->SetRadius(0.25f);
    tail->AddComponent<FixedJoint>()->SetConnectedBody(kinematic);
    Steps(1);
    Drive(kinematic, {0.1f, 0, 0}, 30);  // to x = 3
    EXPECT_NEAR(tail->GetTransform()->Position().x, 3.0f, 0.1f);
    EXPECT_NEAR(tail->GetTransform()->Position().z, 3.0f, 0.1f);
}

// A mesh volume is tested against a body's part through Bullet's own algorithms; the test leaves
// the body where it was, also when the part is away from the body's origin.
TEST_F(MovingBodies, AMeshVolumeLeavesTheBodiesItTestsInPlace) {
    SceneObject* floor = Create("Floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    mesh->SetTrigger(true);
    auto* hears = floor->AddComponent<Hears>();
    SceneObject* raft = Create("Raft");
    raft->GetTransform()->SetPosition({0, 0.2f, 0});
    raft->AddComponent<RigidBody>()->SetUseGravity(false);
    auto* box = raft->AddComponent<BoxCollider>();
    box->SetCenter({3, 0, 0});
    box->SetSize({1, 1, 1});
    Steps(5);
    EXPECT_EQ(hears->enters, std::vector<std::string>{"Raft"});
    EXPECT_EQ(raft->GetTransform()->Position(), Vector3(0, 0.2f, 0));
}

// A riding volume whose shape test is not one of the trigger pass's own (a turned box against a
// capsule) and queries of volumes take it where it rides now, not where it started riding.
TEST_F(MovingBodies, RidingVolumesAreTestedWhereTheyAre) {
    SceneObject* carrier = Create("Carrier");
    auto* body = carrier->AddComponent<RigidBody>();
    body->SetKinematic(true);
    SceneObject* probe = Create("Probe");
    probe->GetTransform()->SetParent(carrier->GetTransform(), false);
    probe->GetTransform()->SetLocalPosition({0, 0, 2});
    probe->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 45, 0));
    auto* box = probe->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetTrigger(true);
    auto* hears = probe->AddComponent<Hears>();
    SceneObject* post = Create("Post");
    post->GetTransform()->SetPosition({6, 0, 2});
    auto* capsule = post->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(2);
    Drive(body, {0.5f, 0, 0}, 12);  // the box's corner reaches the post's side (x = 5.7) at about x = 5
    EXPECT_EQ(hears->enters, std::vector<std::string>{"Post"});
    EXPECT_TRUE(hears->exits.empty());

    auto found = Physics::OverlapSphere({6, 0, 2}, 0.1f, LayerMask::Everything(), true);
    EXPECT_NE(std::find(found.begin(), found.end(), box), found.end());
    found = Physics::OverlapSphere({0, 0, 2}, 0.1f, LayerMask::Everything(), true);
    EXPECT_EQ(std::find(found.begin(), found.end(), box), found.end());

    Drive(body, {0.5f, 0, 0}, 6);  // well past the post
    EXPECT_EQ(hears->exits, std::vector<std::string>{"Post"});
}

// A collider standing alone (no body on its object or above it) that stays where it is is passed
// over while its transform's world values stay; every way of moving it is seen at the next step:
// its own edits, its parents' moves, turns and scales. Edits that set what is there already change
// nothing. The trigger tip is found by the posts it touches, the solid wall by rays.
TEST_F(MovingBodies, CollidersStandingAloneFollowEveryEditOfTheirTransforms) {
    SceneObject* root = Create("Root");
    SceneObject* arm = Create("Arm");
    arm->GetTransform()->SetParent(root->GetTransform(), false);
    SceneObject* tip = Create("Tip");
    tip->GetTransform()->SetParent(arm->GetTransform(), false);
    tip->GetTransform()->SetLocalPosition({1, 0, 0});
    auto* sphere = tip->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    sphere->SetTrigger(true);
    auto* hears = tip->AddComponent<Hears>();
    SceneObject* wall = Create("Wall");
    wall->GetTransform()->SetParent(arm->GetTransform(), false);
    wall->GetTransform()->SetLocalPosition({0, 0, 3});
    wall->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    const std::pair<const char*, Vector3> posts[] = {{"A", {5, 0, 0}}, {"B", {3, 0, 0}}, {"C", {2, 0, 0}}};
    for (auto [name, at] : posts) {
        SceneObject* post = Create(name);
        post->GetTransform()->SetPosition(at);
        post->AddComponent<RigidBody>()->SetKinematic(true);
        post->AddComponent<SphereCollider>()->SetRadius(0.25f);
    }
    auto wallAt = [](Vector3 p) {
        RaycastHit hit;
        return Physics::Raycast(p + Vector3(0, 10, 0), {0, -1, 0}, 20, LayerMask::Everything(), hit) &&
               hit.collider->GetSceneObject()->Name() == "Wall";
    };
    auto joined = [](const std::vector<std::string>& names) {
        std::string all;
        for (const std::string& n : names) all += n;
        return all;
    };
    enum Kind { None, Position, LocalPosition, LocalTurn, LocalScale };
    struct Edit {
        const char* what;
        Transform* on;
        Kind kind;
        Vector3 value;
        const char *enters, *exits;  // all of them so far
    };
    Transform* r = root->GetTransform();
    Transform* a = arm->GetTransform();
    Transform* t = tip->GetTransform();
    const Edit edits[] = {
        {"nothing", r, None, {}, "", ""},
        {"root moved", r, Position, {4, 0, 0}, "A", ""},
        {"root set where it is", r, Position, {4, 0, 0}, "A", ""},
        {"arm turned", a, LocalTurn, {0, 180, 0}, "AB", "A"},
        {"root scaled", r, LocalScale, {2, 2, 2}, "ABC", "AB"},
        {"tip set where it is", t, LocalPosition, {1, 0, 0}, "ABC", "AB"},
        {"tip moved", t, LocalPosition, {0.5f, 0, 0}, "ABCB", "ABC"},
        {"nothing", r, None, {}, "ABCB", "ABC"},
    };
    for (const Edit& e : edits) {
        if (e.kind == Position) e.on->SetPosition(e.value);
        if (e.kind == LocalPosition) e.on->SetLocalPosition(e.value);
        if (e.kind == LocalTurn) e.on->SetLocalRotation(Quaternion::Euler(e.value));
        if (e.kind == LocalScale) e.on->SetLocalScale(e.value);
        Steps(1);
        EXPECT_EQ(joined(hears->enters), e.enters) << e.what;
        EXPECT_EQ(joined(hears->exits), e.exits) << e.what;
        const Vector3 wallPos = wall->GetTransform()->Position();
        EXPECT_TRUE(wallAt(wallPos)) << e.what;
        EXPECT_FALSE(wallAt(wallPos + Vector3(0, 0, 2.5f))) << e.what;
    }
    EXPECT_NEAR(wall->GetTransform()->Position().z, -6.0f, 1e-4f);  // turned and scaled with the arm
}
