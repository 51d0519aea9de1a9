#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fishing/SplineControllerRB.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/spline/SplinePath.h"
#include "support/EngineFixture.h"

using namespace Corvale::Brinholt;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::SplinePath;
using Platform::Vector3;

namespace {

class PathFollowing : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        physics = std::make_unique<Platform::PhysicsWorld>(*engine);
    }
    void TearDown() override {
        engine->NotifyQuit();
        physics.reset();
        EngineFixture::TearDown();
    }
    // A fish 1 unit above the start of a closed, uneven 8-point ring of about 60 units.
    SplineControllerRB* NewFollower(bool withBody) {
        SceneObject* fish = Create("Fish");
        SplinePath* path = fish->AddComponent<SplinePath>();
        std::vector<Vector3> ring;
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.785398f, r = k % 2 ? 8.0f : 11.0f;
            ring.push_back(Vector3(std::cos(a) * r, 0, std::sin(a) * r));
        }
        path->SetPoints(ring);
        path->SetSpace(SplinePath::Space::World);
        path->SetClosed(true);
        fish->GetTransform()->SetPosition(ring[0] + Vector3(0, 1, 0));
        if (withBody) {
            auto* body = fish->AddComponent<Platform::RigidBody>();
            body->SetKinematic(true);
            body->SetUseGravity(false);
        }
        auto* follower = fish->AddComponent<SplineControllerRB>();
        follower->Path = path;
        follower->Speed = 7.3f;
        return follower;
    }
    std::unique_ptr<Platform::PhysicsWorld> physics;
};

}  // namespace

// Every physics step puts the fish on its path point plus the offset it started with, turned to the
// path's orientation at the relative position of its distance, and a step past the end restarts
// at distance 0. Moved through the physics world's body and, without one, through the transform.
TEST_F(PathFollowing, EveryStepPlacesAndTurnsTheFishOnItsPathAndPassingTheEndRestarts) {
    for (bool withBody : {true, false}) {
        SCOPED_TRACE(withBody ? "kinematic body" : "no body");
        SplineControllerRB* follower = NewFollower(withBody);
        const SplinePath* path = follower->Path.Get();
        const float length = path->Length();
        const float step = 7.3f * Platform::Time::FixedDeltaTime();
        float expected = 0.0f;
        int restarts = 0;
        // 10 s at 7.3 units/s: once round the ring and on.
        for (int frame = 0; frame < 600; ++frame) {
            const long before = static_cast<long>(
                std::lround(engine->GetClock().fixedTime / Platform::Time::FixedDeltaTime()));
            Frames(1);
            const long steps =
                std::lround(engine->GetClock().fixedTime / Platform::Time::FixedDeltaTime()) - before;
            for (long s = 0; s < steps; ++s) {
                expected += step;
                if (expected >= length) {
                    expected = 0.0f;
                    ++restarts;
                }
            }
            ASSERT_NEAR(follower->Distance, expected, 1e-3f) << "frame " << frame;
            if (expected == 0.0f) {
                EXPECT_EQ(follower->Distance, 0.0f);
            }
            const Platform::Transform* t = follower->GetTransform();
            EXPECT_LT(Vector3::Distance(t->Position(),
                                        path->PositionAtDistance(follower->Distance) + Vector3(0, 1, 0)),
                      1e-4f)
                << "frame " << frame;
            const Quaternion want = path->RotationAtPercent(follower->RelativePosition(follower->Distance));
            EXPECT_LT(Quaternion::Angle(t->Rotation(), want), 0.01f) << "frame " << frame;
        }
        EXPECT_EQ(restarts, 1);
        engine->Destroy(follower->GetSceneObject());
    }
}
