#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "support/PhysicsFixture.h"

using namespace Platform;

namespace {

class Characters : public Testing::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Block("Ground", {0, -0.5f, 0}, {40, 1, 40});
    }
    SceneObject* Block(const std::string& name, Vector3 pos, Vector3 size) {
        SceneObject* o = Create(name);
        o->GetTransform()->SetPosition(pos);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // Feet at `feet`: an upright capsule of radius 0.5 and height 2 whose centre is 1 above.
    CharacterController* Walker(Vector3 feet) {
        SceneObject* o = Create("Walker");
        o->GetTransform()->SetPosition(feet);
        auto* cc = o->AddComponent<CharacterController>();
        cc->SetCenter({0, 1, 0});
        return cc;
    }
    // Walks with `velocity` (horizontal) under gravity for `steps` moves of 0.02 s.
    void Walk(CharacterController* cc, Vector3 velocity, int steps) {
        for (int i = 0; i < steps; ++i) {
            fall = cc->IsGrounded() ? -1.0f : fall - 9.81f * 0.02f;
            cc->Move(Vector3(velocity.x, fall, velocity.z) * 0.02f);
            Steps(1);
        }
    }
    float fall = 0;
};

}  // namespace

TEST_F(Characters, LandsOnTheGroundAndKeepsTheSkinGap) {
    CharacterController* cc = Walker({0, 3, 0});
    Walk(cc, {0, 0, 0}, 10);
    EXPECT_FALSE(cc->IsGrounded());
    Walk(cc, {0, 0, 0}, 60);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(cc->GetTransform()->Position().y, 0.0f, cc->SkinWidth() + 0.01f);
    EXPECT_GE(cc->GetTransform()->Position().y, -1e-3f);
}

TEST_F(Characters, StopsAtAWallAndSlidesAlongIt) {
    Block("Wall", {3, 1, 0}, {1, 2, 40});  // face at x = 2.5
    CharacterController* cc = Walker({0, 0, 0});
    Walk(cc, {0, 0, 0}, 5);
    Walk(cc, {4, 0, 0}, 60);  // would reach x = 4.8 in the open
    EXPECT_TRUE(cc->Flags() & CollisionSides);
    EXPECT_TRUE(cc->IsGrounded());
    float x = cc->GetTransform()->Position().x;
    EXPECT_LE(x, 2.0f);
    EXPECT_GT(x, 2.0f - cc->SkinWidth() - 0.02f);
    // Pushing into the wall at 45 degrees: the part along the wall goes on.
    float z0 = cc->GetTransform()->Position().z;
    Walk(cc, {3, 0, 3}, 25);
    EXPECT_LE(cc->GetTransform()->Position().x, 2.0f);
    EXPECT_NEAR(cc->GetTransform()->Position().z - z0, 3 * 0.5f, 0.1f);
}

TEST_F(Characters, ClimbsLowStepsOnlyAndSmallMovesAreIgnored) {
    Block("Step", {3, 0.1f, 0}, {2, 0.2f, 4});    // 0.2 high: below the step offset of 0.3
    Block("Ledge", {3, 0.25f, 6}, {2, 0.5f, 4});  // 0.5 high: a wall
    CharacterController* low = Walker({0, 0, 0});
    Walk(low, {0, 0, 0}, 5);
    Walk(low, {3, 0, 0}, 50);
    EXPECT_GT(low->GetTransform()->Position().x, 2.8f);  // on the step (it starts at x = 2)
    EXPECT_NEAR(low->GetTransform()->Position().y, 0.2f, low->SkinWidth() + 0.02f);

    low->GetTransform()->SetPosition({0, 0, 6});
    fall = 0;
    Walk(low, {0, 0, 0}, 5);
    Walk(low, {3, 0, 0}, 50);
    EXPECT_LT(low->GetTransform()->Position().x, 1.5f);
    EXPECT_TRUE(low->Flags() & CollisionSides);

    Vector3 before = low->GetTransform()->Position();
    low->Move({0.0005f, 0, 0});
    EXPECT_EQ(low->GetTransform()->Position(), before);
}

TEST_F(Characters, WithoutAWorldMovesFreely) {
    physics.reset();
    CharacterController* cc = Walker({0, 0, 0});
    EXPECT_EQ(cc->Move({5, -3, 0}), CollisionNone);
    EXPECT_EQ(cc->GetTransform()->Position(), Vector3(5, -3, 0));
}
