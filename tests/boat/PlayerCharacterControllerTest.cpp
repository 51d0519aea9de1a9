#include <gtest/gtest.h>

#include <map>
#include <string>

#include "boat/PlayerCharacterController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "support/PhysicsFixture.h"

using namespace Platform;
using Corvale::Brinholt::PlayerCharacterController;

namespace {

constexpr int kWallLayer = 8;

// Starts after the character, so in each physics step it runs right after the character did:
// it sees the velocity the character set, before the world's step changes it (ground friction).
class VelocityProbe : public Component {
public:
    RigidBody* body = nullptr;
    Vector3 lastSet;

protected:
    void OnPhysicsStep() override { lastSet = body->Velocity(); }
};

class WalkingCharacter : public Testing::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        PlayerCharacterController::inputSource = [this] { return stick; };
        SceneObject* ground = Create("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});

        // The character: a body with an upright capsule (feet at the origin), and its model as a
        // child half a unit up, which casts the wall ray and turns.
        character = Create("Character");
        body = character->AddComponent<RigidBody>();
        RigidBodyConstraints upright;
        upright.bits = RigidBodyConstraints::FreezeRotation;
        body->SetConstraints(upright);
        auto* capsule = character->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.2f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        model = Create("Model");
        model->GetTransform()->SetParent(character->GetTransform());
        model->GetTransform()->SetLocalPosition({0, 0.5f, 0});
        walker = model->AddComponent<PlayerCharacterController>();
        walker->rigidBody = body;
        walker->wallsLayer = LayerMask::Of({kWallLayer});
        animator = model->AddComponent<Animator>();
        animator->SetController(Assets::Load<AnimatorController>("WalkTestController"));
        walker->animator = animator;
        walker->movementParticlesSetEmitting = [this](bool on) { particles = on; };
        Steps(5);  // settle on the ground
        probe = Create("Probe")->AddComponent<VelocityProbe>();
        probe->body = body;
    }
    void TearDown() override {
        PlayerCharacterController::inputSource = nullptr;
        PhysicsFixture::TearDown();
    }
    SceneObject* Wall(float faceX) {
        SceneObject* w = Create("Wall");
        w->SetLayer(kWallLayer);
        w->GetTransform()->SetPosition({faceX + 0.5f, 1, 0});
        w->AddComponent<BoxCollider>()->SetSize({1, 2, 10});
        return w;
    }
    float X() const { return character->GetTransform()->Position().x; }

    Vector2 stick;
    SceneObject* character = nullptr;
    SceneObject* model = nullptr;
    RigidBody* body = nullptr;
    PlayerCharacterController* walker = nullptr;
    VelocityProbe* probe = nullptr;
    Animator* animator = nullptr;
    bool particles = false;
};

}  // namespace

TEST_F(WalkingCharacter, FullPushRightWalksAtSpeedFacingPlusX) {
    stick = {1, 0};
    Steps(50);
    EXPECT_NEAR(probe->lastSet.x, 2.0f, 1e-3f);
    EXPECT_NEAR(probe->lastSet.y, 0.0f, 0.05f);
    EXPECT_NEAR(probe->lastSet.z, 0.0f, 1e-4f);
    EXPECT_NEAR(X(), 2.0f, 0.15f);  // about a second at 2 units per second, less ground friction
    EXPECT_TRUE(animator->GetBool("Walk"));
    EXPECT_NEAR(animator->GetFloat("MovementSpeed"), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(model->GetTransform()->Forward(), {1, 0, 0}), 0.0f, 1e-3f);
    EXPECT_TRUE(particles);
    // Up the screen walks along world z.
    stick = {0, 0.5f};
    Steps(2);
    EXPECT_NEAR(probe->lastSet.z, 2.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(model->GetTransform()->Forward(), {0, 0, 1}), 0.0f, 1e-3f);
}

TEST_F(WalkingCharacter, ReleasedStickStopsOnTheNextStep) {
    stick = {1, 0};
    Steps(10);
    stick = {0, 0};
    Steps(1);
    EXPECT_EQ(probe->lastSet, Vector3::Zero());
    EXPECT_FALSE(animator->GetBool("Walk"));
    EXPECT_FALSE(particles);
    float x = X();
    Steps(10);
    EXPECT_NEAR(X(), x, 1e-3f);
    PlayerCharacterController::inputSource = nullptr;  // no input at all reads as no push
    Steps(1);
    EXPECT_FALSE(animator->GetBool("Walk"));
}

TEST_F(WalkingCharacter, StopsInFrontOfAWallAndWalksAwayFromIt) {
    Wall(2.0f);
    stick = {1, 0};
    Steps(100);  // would be at x = 4 in the open
    float gap = 2.0f - X();
    EXPECT_LT(gap, 0.3f);
    EXPECT_GT(gap, 0.3f - 2 * 0.02f * 2.0f);  // stopped within a step or two of the range
    EXPECT_FALSE(animator->GetBool("Walk"));
    EXPECT_EQ(probe->lastSet, Vector3::Zero());
    EXPECT_FALSE(particles);
    float x = X();
    Steps(20);
    EXPECT_NEAR(X(), x, 1e-3f);  // pushed toward the wall, it stands
    stick = {-1, 0};
    Steps(10);
    EXPECT_TRUE(animator->GetBool("Walk"));
    EXPECT_LT(X(), x - 0.3f);
}

TEST_F(WalkingCharacter, WallsOnOtherLayersDoNotStopIt) {
    SceneObject* wall = Wall(2.0f);
    wall->SetLayer(0);
    stick = {1, 0};
    Steps(30);
    EXPECT_TRUE(animator->GetBool("Walk"));  // the capsule bumps into it, but the stick keeps pushing
}

TEST_F(WalkingCharacter, ResetPutsParentAndModelBack) {
    Vector3 start = walker->OriginalPosition();
    Quaternion facing = walker->OriginalRotation();
    stick = {0.6f, -0.8f};
    Steps(30);
    EXPECT_GT(Vector3::Distance(character->GetTransform()->Position(), start), 0.5f);
    PlayerCharacterController::onCharacterReset.Raise();
    EXPECT_EQ(character->GetTransform()->Position(), start);
    EXPECT_NEAR(Quaternion::Angle(model->GetTransform()->Rotation(), facing), 0.0f, 1e-3f);
    engine->Destroy(model);
    EXPECT_FALSE(PlayerCharacterController::onCharacterReset.HasSubscribers());
}
