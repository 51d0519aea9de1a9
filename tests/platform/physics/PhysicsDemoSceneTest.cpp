#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerEventSender.h"
#include "support/PhysicsFixture.h"

using namespace Platform;

namespace {

std::vector<std::string> gLog;

// Sets its body's velocity every physics step, as the boat's steering does.
class PhysicsDemoDriver : public Component {
public:
    Vector3 velocity;

protected:
    void OnPhysicsStep() override {
        if (auto* rb = GetComponent<RigidBody>()) rb->SetVelocity(velocity);
    }
};

// Writes "<own object> <kind> <other object>" to the shared log.
class PhysicsDemoLog : public Component, public ITriggerListener {
public:
    void OnTriggerEnter(Collider* other) override { Note("enter", other); }
    void OnTriggerExit(Collider* other) override { Note("exit", other); }

private:
    void Note(const char* kind, Collider* other) {
        gLog.push_back(GetSceneObject()->Name() + " " + kind + " " + other->GetSceneObject()->Name());
    }
};

class PhysicsDemoScene : public Testing::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        TypeRegistry::Get()
            .AddComponent<PhysicsDemoDriver>("PhysicsDemoDriver")
            .Field("velocity", &PhysicsDemoDriver::velocity);
        TypeRegistry::Get().AddComponent<PhysicsDemoLog>("PhysicsDemoLog");
        gLog.clear();
    }
};

}  // namespace

TEST_F(PhysicsDemoScene, ChainCrossesTheGateTogetherInTheFrameLoop) {
    ASSERT_TRUE(engine->LoadSceneImmediately("PhysicsDemo"));
    SceneObject* gate = engine->FindObject("Gate");
    std::vector<std::string> senderCalls;
    int owner = 0;
    gate->GetComponent<TriggerEventSender>()->OnEnter.JoinFunction(
        &owner, [&](Collider* c) { senderCalls.push_back(c->GetSceneObject()->Tag()); });

    Transform* head = engine->FindObject("Head")->GetTransform();
    Transform* car1 = engine->FindObject("Car1")->GetTransform();
    Transform* car2 = engine->FindObject("Car2")->GetTransform();
    float worstGap = 0;
    for (int frame = 0; frame < 360; ++frame) {  // six seconds: the head ends near x = 24
        engine->RunFrame();
        worstGap =
            std::max(worstGap, Vector3::Distance(head->InverseTransformPoint(car1->Position()), {-3, 0, 0}));
        worstGap =
            std::max(worstGap, Vector3::Distance(car1->InverseTransformPoint(car2->Position()), {-3, 0, 0}));
    }
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_GT(head->Position().x, 20.0f);
    EXPECT_TRUE(engine->FindObject("Car2")->GetComponent<FixedJoint>()->IsConnected());
    // In order of the head's x: the zone (radius 2) meets the buoy from 6.5 to 9.5 and the gate
    // from 12.5 to 17.5 (two triggers, one on a body: both hear it); the boxes cross the gate
    // (x 14.5..15.5) one after the other, 3 apart.
    EXPECT_EQ(gLog, (std::vector<std::string>{"Zone enter Buoy", "Zone exit Buoy", "Zone enter Gate",
                                              "Gate enter Zone", "Gate enter Head", "Gate exit Head",
                                              "Gate enter Car1", "Zone exit Gate", "Gate exit Zone",
                                              "Gate exit Car1", "Gate enter Car2", "Gate exit Car2"}));
    EXPECT_EQ(senderCalls, (std::vector<std::string>{"Untagged", "Player", "Untagged", "Untagged"}));
}
