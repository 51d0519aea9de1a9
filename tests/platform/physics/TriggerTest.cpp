#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TriggerFixture.h"

using namespace Platform;
using Testing::SeededRange;
using Testing::TriggerLog;
using Testing::Triggers;

TEST_F(Triggers, KinematicBodyEntersStaysAndLeavesAtTheExactSteps) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {2, 2, 2});
    auto* log = volume->AddComponent<TriggerLog>();
    SceneObject* ball = Mover("Ball", {-3, 0, 0});
    auto* body = ball->GetComponent<RigidBody>();
    // Each step moves 0.25 along x: after step k the centre is at -3 + 0.25 k. The sphere (radius
    // 0.5) touches the box [-1, 1] from x = -1.5 (k = 6) until x = 1.5 (k = 18).
    for (int k = 1; k <= 24; ++k) {
        body->MovePosition({-3 + 0.25f * k, 0, 0});
        Steps(1);
    }
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines.front(), "enter Ball@6");
    EXPECT_EQ(log->Count("stay"), 12);
    EXPECT_EQ(log->lines[1], "stay Ball@7");
    EXPECT_EQ(log->lines.back(), "exit Ball@19");
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 1);
    EXPECT_NEAR(ball->GetTransform()->Position().x, 3.0f, 1e-4f);
}

TEST_F(Triggers, OverlappingBoxesAloneAreNotTouching) {
    // Near the volume's edge the sphere's box overlaps the volume while the sphere does not.
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {2, 2, 2});
    auto* log = volume->AddComponent<TriggerLog>();
    Mover("Ball", {1.4f, 1.4f, 0});
    Steps(3);
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(Triggers, FallingBodyEntersInTheStepItReachesTheVolume) {
    SceneObject* volume = Volume("Pool", {0, -5, 0}, {10, 2, 10});  // top face at y = -4
    auto* log = volume->AddComponent<TriggerLog>();
    SceneObject* ball = Create("Ball");
    ball->AddComponent<RigidBody>();
    ball->AddComponent<SphereCollider>();
    float previousBottom = 0.5f;
    int enterStep = -1;
    log->onEvent = [&](const std::string& kind, Collider*) {
        if (kind == "enter") enterStep = static_cast<int>(log->lines.size());
    };
    for (int k = 1; k <= 100 && enterStep < 0; ++k) {
        Steps(1);
        float bottom = ball->GetTransform()->Position().y - 0.5f;
        if (enterStep > 0) {
            // The step of the enter is the first one whose pose reaches the volume.
            EXPECT_LE(bottom, -4.0f + 1e-4f);
            EXPECT_GT(previousBottom, -4.0f);
        }
        previousBottom = bottom;
    }
    EXPECT_GT(enterStep, 0);
}

TEST_F(Triggers, DestroyingOrDeactivatingInsideCountsAsLeaving) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    auto* log = volume->AddComponent<TriggerLog>();
    SceneObject* a = Mover("A", {0, 0, 0});
    SceneObject* b = Mover("B", {1, 0, 0});
    bool exitSawAbsent = false;
    log->onEvent = [&](const std::string& kind, Collider* other) {
        if (kind == "exit" && other->GetSceneObject()->Name() == "A") exitSawAbsent = !other->IsAlive();
    };
    Steps(2);
    EXPECT_EQ(log->Count("enter"), 2);

    engine->Destroy(a);  // the exit is delivered at once, with the collider already absent
    EXPECT_EQ(log->lines.back().rfind("exit A", 0), 0u);
    EXPECT_TRUE(exitSawAbsent);

    b->SetActive(false);
    EXPECT_EQ(log->lines.back().rfind("exit B", 0), 0u);
    Steps(2);
    EXPECT_EQ(log->Count("exit"), 2);  // nothing more while B is away

    b->SetActive(true);
    Steps(1);
    EXPECT_EQ(log->lines.back().rfind("enter B", 0), 0u);

    b->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(log->lines.back().rfind("exit B", 0), 0u);
    Steps(2);
    EXPECT_EQ(log->Count("enter"), 3);
    EXPECT_EQ(log->Count("exit"), 3);
}

TEST_F(Triggers, AVolumeThatGoesAwayTellsOnlyTheOtherTriggers) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    auto* volumeLog = volume->AddComponent<TriggerLog>();
    // A second trigger on a kinematic body, overlapping the volume: both sides hear the pair.
    SceneObject* probe = Mover("Probe", {1, 0, 0});
    probe->GetComponent<SphereCollider>()->SetTrigger(true);
    auto* probeLog = probe->AddComponent<TriggerLog>();
    Steps(1);
    EXPECT_EQ(volumeLog->lines, (std::vector<std::string>{"enter Probe@1"}));
    EXPECT_EQ(probeLog->lines, (std::vector<std::string>{"enter Volume@1"}));
    engine->Destroy(volume);
    EXPECT_EQ(volumeLog->lines.size(), 1u);  // going away with its object: hears nothing
    EXPECT_EQ(probeLog->lines.back(), "exit Volume@1");
    Steps(2);
    EXPECT_EQ(probeLog->lines.size(), 2u);
}

TEST_F(Triggers, WhichPairsReport) {
    struct Case {
        const char* name;
        std::function<void(SceneObject* volume)> make;  // builds "Other" overlapping the volume
        bool reports;
    };
    const std::vector<Case> cases = {
        {"static collider", [this](SceneObject*) { Create("Other")->AddComponent<SphereCollider>(); }, false},
        {"static trigger",
         [this](SceneObject*) { Create("Other")->AddComponent<SphereCollider>()->SetTrigger(true); }, false},
        {"kinematic body",
         [this](SceneObject*) {
             Mover("Other", {0, 0, 0});
         },
         true},
        {"dynamic body",
         [this](SceneObject*) {
             SceneObject* o = Create("Other");
             o->AddComponent<RigidBody>()->SetUseGravity(false);
             o->AddComponent<SphereCollider>();
         },
         true},
        {"collider on a child of a body",
         [this](SceneObject*) {
             SceneObject* parent = Mover("Parent", {5, 5, 5});
             SceneObject* o = Create("Other");
             o->GetTransform()->SetParent(parent->GetTransform());
             o->GetTransform()->SetPosition({0, 0, 0});
             o->AddComponent<BoxCollider>();
         },
         true},
        {"character controller",
         [this](SceneObject*) { Create("Other")->AddComponent<CharacterController>(); }, true},
        {"collider of the volume's own body",
         [this](SceneObject* volume) {
             volume->AddComponent<RigidBody>()->SetKinematic(true);
             SceneObject* o = Create("Other");
             o->GetTransform()->SetParent(volume->GetTransform());
             o->AddComponent<SphereCollider>();
         },
         false},
        {"body on an ignored layer",
         [this](SceneObject*) {
             SceneObject* o = Mover("Other", {0, 0, 0});
             o->SetLayer(9);
             Physics::IgnoreLayerCollision(9, 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* volume = Volume("Volume", {0, 0, 0}, {2, 2, 2});
        auto* log = volume->AddComponent<TriggerLog>();
        c.make(volume);
        Steps(2);
        EXPECT_EQ(log->Count("enter"), c.reports ? 1 : 0);
        EXPECT_EQ(log->Count("stay"), c.reports ? 1 : 0);
        engine->Destroy(volume);
        if (SceneObject* o = engine->FindObject("Other")) engine->Destroy(o);
        if (SceneObject* o = engine->FindObject("Parent")) engine->Destroy(o);
        Physics::IgnoreLayerCollision(9, 0, false);
        Frames(1);
    }
}

TEST_F(Triggers, ListenersMayDestroyCollidersWhileEventsAreDelivered) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {6, 2, 2});
    auto* log = volume->AddComponent<TriggerLog>();
    Mover("A", {-2, 0, 0});
    Mover("B", {0, 0, 0});
    Mover("C", {2, 0, 0});
    // The first enter destroys every mover: the later enters of this step must not arrive, and
    // only the announced pair gets an exit.
    log->onEvent = [&](const std::string& kind, Collider*) {
        if (kind != "enter") return;
        for (const char* n : {"A", "B", "C"})
            if (SceneObject* o = engine->FindObject(n)) engine->Destroy(o);
    };
    Steps(1);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 1);
    EXPECT_EQ(log->lines[0].substr(6), log->lines[1].substr(5));  // the same mover
    Steps(2);
    EXPECT_EQ(log->lines.size(), 2u);
    EXPECT_EQ(physics->TouchingPairCount(), 0);
}

TEST_F(Triggers, TriggerEventSenderCallsWhoJoined) {
    SceneObject* volume = Volume("Circle", {0, 0, 0}, {2, 2, 2});
    auto* sender = volume->AddComponent<TriggerEventSender>();
    std::vector<std::string> calls;
    int owner = 0;
    sender->OnEnter.JoinFunction(
        &owner, [&](Collider* c) { calls.push_back("enter " + c->GetSceneObject()->Name()); });
    sender->OnStay.JoinFunction(&owner,
                                [&](Collider* c) { calls.push_back("stay " + c->GetSceneObject()->Name()); });
    sender->OnExit.JoinFunction(&owner,
                                [&](Collider* c) { calls.push_back("exit " + c->GetSceneObject()->Name()); });
    SceneObject* boat = Mover("Boat", {0, 0, 0});
    boat->SetTag("Player");
    Steps(2);
    boat->GetComponent<RigidBody>()->MovePosition({5, 0, 0});
    Steps(1);
    sender->OnStay.LeaveFunction(&owner);
    boat->GetComponent<RigidBody>()->MovePosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Boat", "stay Boat", "exit Boat", "enter Boat"}));
}

TEST_F(Triggers, BecomingATriggerLeavesAndReenters) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {2, 2, 2});
    auto* volumeLog = volume->AddComponent<TriggerLog>();
    SceneObject* fish = Mover("Fish", {0, 0, 0});
    auto* fishLog = fish->AddComponent<TriggerLog>();
    Steps(1);
    fish->GetComponent<SphereCollider>()->SetTrigger(true);  // now both sides hear the pair
    Steps(1);
    EXPECT_EQ(volumeLog->lines, (std::vector<std::string>{"enter Fish@1", "exit Fish@2", "enter Fish@2"}));
    EXPECT_EQ(fishLog->lines, (std::vector<std::string>{"enter Volume@2"}));
}

TEST_F(Triggers, EachPartOfABodyReportsAsItself) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {2, 2, 2});
    std::vector<Collider*> entered;
    auto* sender = volume->AddComponent<TriggerEventSender>();
    int owner = 0;
    sender->OnEnter.JoinFunction(&owner, [&](Collider* c) { entered.push_back(c); });
    // A body with a box in front and a sphere behind; only the box reaches the volume at first.
    SceneObject* boat = Create("Boat");
    boat->GetTransform()->SetPosition({0, 0, -2.5f});
    auto* body = boat->AddComponent<RigidBody>();
    body->SetKinematic(true);
    auto* bow = boat->AddComponent<BoxCollider>();
    bow->SetCenter({0, 0, 1.5f});
    auto* stern = boat->AddComponent<SphereCollider>();
    stern->SetCenter({0, 0, -1.5f});
    Steps(1);
    EXPECT_EQ(entered, (std::vector<Collider*>{bow}));
    body->MovePosition({0, 0, 2.5f});  // now the stern is in and the bow out in front
    Steps(1);
    EXPECT_EQ(entered, (std::vector<Collider*>{bow, stern}));
}

// Many spheres of mixed sizes, kinds and layers: the pairs found must be exactly those the rule
// gives, whatever way the pass groups and sorts them (small and huge shapes side by side, shapes
// far bigger than their neighbours, a layer that ignores itself).
TEST_F(Triggers, EveryTouchingPairIsFoundOnceAmongManyMixedShapes) {
    Physics::IgnoreLayerCollision(8, 8);
    struct Ball {
        Vector3 at;
        float radius;
        bool trigger, reports;
        int layer;
    };
    std::vector<Ball> balls;
    SeededRange next{12345};
    for (int i = 0; i < 700; ++i) {
        int kind = i % 4;  // 0: static trigger, 1: body, 2: trigger on a body, 3: static solid
        float radius = i % 97 == 0 ? next(20, 60) : i % 13 == 0 ? next(3, 8) : next(0.2f, 1.5f);
        int layer = i % 3 == 0 ? 8 : (i % 5 == 0 ? 40 : 0);  // 40: outside 0..31, ignores nothing
        balls.push_back({{next(-60, 60), next(-2, 2), next(-60, 60)},
                         radius,
                         kind == 0 || kind == 2,
                         kind == 1 || kind == 2,
                         layer});
        SceneObject* o = Create("Ball" + std::to_string(i));
        o->SetLayer(layer);
        o->GetTransform()->SetPosition(balls.back().at);
        if (balls.back().reports) o->AddComponent<RigidBody>()->SetKinematic(true);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetTrigger(balls.back().trigger);
    }
    // One huge trigger among the small ones of its kind.
    balls.push_back({{5, 0, -3}, 150, true, false, 0});
    SceneObject* huge = Create("Huge");
    huge->GetTransform()->SetPosition(balls.back().at);
    auto* sphere = huge->AddComponent<SphereCollider>();
    sphere->SetRadius(150);
    sphere->SetTrigger(true);

    int expected = 0;
    for (size_t i = 0; i < balls.size(); ++i)
        for (size_t j = i + 1; j < balls.size(); ++j) {
            const Ball& a = balls[i];
            const Ball& b = balls[j];
            if (!(a.trigger || b.trigger) || !(a.reports || b.reports) || (a.layer == 8 && b.layer == 8))
                continue;
            float reach = a.radius + b.radius;
            // Clear of the boundary either way, so float rounding cannot decide a case.
            float d2 = (a.at - b.at).SqrMagnitude();
            if (std::fabs(d2 - reach * reach) < 1e-3f) continue;
            expected += d2 < reach * reach;
        }
    Steps(1);
    EXPECT_GT(expected, 700);
    EXPECT_EQ(physics->TouchingPairCount(), expected);
}

// A crowd of small triggers on bodies (paired through a grid over the crowd) and volumes around
// its edge, reaching past the grid's cells: every pair is found, inside the crowd and at the edge.
TEST_F(Triggers, VolumesReachingPastACrowdFindTheirPairs) {
    struct Ball {
        Vector3 at;
        float radius;
        bool reports;
    };
    std::vector<Ball> balls;
    SeededRange next{777};
    for (int i = 0; i < 400; ++i)
        balls.push_back({{next(-20, 20), 0, next(-20, 20)}, next(0.3f, 0.8f), true});
    for (int i = 0; i < 24; ++i) {
        float angle = 6.2831853f * float(i) / 24.0f;
        balls.push_back({{22 * std::cos(angle), 0, 22 * std::sin(angle)}, next(4, 7), false});
    }
    for (size_t i = 0; i < balls.size(); ++i) {
        SceneObject* o = Create("Ball" + std::to_string(i));
        o->GetTransform()->SetPosition(balls[i].at);
        if (balls[i].reports) o->AddComponent<RigidBody>()->SetKinematic(true);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->SetRadius(balls[i].radius);
        sphere->SetTrigger(true);
    }
    int expected = 0, atTheEdge = 0;
    for (size_t i = 0; i < balls.size(); ++i)
        for (size_t j = i + 1; j < balls.size(); ++j) {
            if (!balls[i].reports && !balls[j].reports) continue;
            float reach = balls[i].radius + balls[j].radius;
            float d2 = (balls[i].at - balls[j].at).SqrMagnitude();
            if (std::fabs(d2 - reach * reach) < 1e-3f) continue;
            bool touching = d2 < reach * reach;
            expected += touching;
            atTheEdge += touching && !balls[j].reports;
        }
    Steps(1);
    EXPECT_GT(atTheEdge, 20);
    EXPECT_GT(expected - atTheEdge, 100);
    EXPECT_EQ(physics->TouchingPairCount(), expected);
}

// The layers of colliders are read when they change: an object that moves to a layer ignoring the
// volume's leaves it, and enters again when it moves back, without moving at all.
TEST_F(Triggers, ChangingALayerInsideAVolumeLeavesAndEnters) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    auto* log = volume->AddComponent<TriggerLog>();
    SceneObject* ball = Mover("Ball", {0, 0, 0});
    SceneObject* part = Create("Part");  // a trigger on a child of the ball's body
    part->GetTransform()->SetParent(ball->GetTransform(), false);
    part->AddComponent<SphereCollider>()->SetTrigger(true);
    Physics::IgnoreLayerCollision(0, 9);
    Steps(2);
    EXPECT_EQ(log->Count("enter"), 2);
    auto heard = [log](const std::string& line) {
        return std::find(log->lines.begin(), log->lines.end(), line) != log->lines.end();
    };
    ball->SetLayer(9);
    Steps(1);
    EXPECT_TRUE(heard("exit Ball@3"));
    EXPECT_TRUE(heard("stay Part@3"));
    EXPECT_EQ(log->Count("exit"), 1);
    part->SetLayer(9);
    Steps(1);
    EXPECT_TRUE(heard("exit Part@4"));
    ball->SetLayer(0);
    part->SetLayer(0);
    Steps(1);
    EXPECT_EQ(log->Count("enter"), 4);
    EXPECT_EQ(physics->TouchingPairCount(), 2);
}

// A sender hears stays exactly while it is enabled and its stay list has a handler, whatever
// order joins, leaves, disabling and enabling come in.
TEST_F(Triggers, ASenderHearsStaysWhileEnabledWithAHandler) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    auto* sender = volume->AddComponent<TriggerEventSender>();
    Mover("Ball", {0, 0, 0});
    int stays = 0, owner = 0;
    auto join = [&] { sender->OnStay.JoinFunction(&owner, [&](Collider*) { ++stays; }); };
    struct Case {
        const char* name;
        std::function<void()> change;
        int staysNextStep;
    };
    const std::vector<Case> cases = {
        {"nobody joined yet", [] {}, 0},
        {"a handler joins", join, 1},
        {"the sender is disabled", [&] { sender->SetEnabled(false); }, 0},
        {"a second handler joins while disabled", join, 0},
        {"the sender is enabled again", [&] { sender->SetEnabled(true); }, 2},
        {"one handler leaves", [&] { sender->OnStay.LeaveFunction(&owner); }, 1},
        {"the last handler leaves", [&] { sender->OnStay.LeaveFunction(&owner); }, 0},
        {"an enter handler joins", [&] { sender->OnEnter.JoinFunction(&owner, [](Collider*) {}); }, 0},
        {"a handler joins again", join, 1},
    };
    Steps(1);  // the enter
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        stays = 0;
        Steps(1);
        EXPECT_EQ(stays, c.staysNextStep);
    }
}

// Handlers that change who listens while events are delivered: a sender that gains a handler
// hears the rest of the same step, a listener added in place of a destroyed one hears from the
// next step on (even though its object's component count is back where it was by then).
TEST_F(Triggers, ListenersJoiningDuringDeliveryAreHeard) {
    SceneObject* first = Volume("First", {0, 0, 0}, {4, 4, 4});
    SceneObject* second = Volume("Second", {0, 0, 0}, {4, 4, 4});
    auto* firstSender = first->AddComponent<TriggerEventSender>();
    auto* secondSender = second->AddComponent<TriggerEventSender>();
    auto* replaced = first->AddComponent<TriggerLog>();
    Mover("Ball", {0, 0, 0});
    std::vector<std::string> calls;
    int owner = 0;
    // The first volume's pair is delivered before the second's (its collider was made first).
    firstSender->OnStay.JoinFunction(&owner, [&](Collider*) {
        calls.push_back("first stay");
        if (!secondSender->OnStay.HasSubscribers())
            secondSender->OnStay.JoinFunction(&owner, [&](Collider*) { calls.push_back("second stay"); });
    });
    TriggerLog* replacement = nullptr;
    replaced->onEvent = [&](const std::string&, Collider*) {
        if (replacement) return;
        engine->Destroy(replaced);
        replacement = first->AddComponent<TriggerLog>();
    };
    Steps(1);  // the enters; the log is replaced
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(calls.empty());
    Steps(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first stay", "second stay"}));
    EXPECT_EQ(replacement->lines, (std::vector<std::string>{"stay Ball@2"}));
}

// A sender destroyed while disabled never said it stopped hearing; a new one on the same object
// still hears, and the old one is not called after its memory is gone.
TEST_F(Triggers, ASenderDestroyedWhileDisabledIsForgotten) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    auto* old = volume->AddComponent<TriggerEventSender>();
    int oldStays = 0, newStays = 0, owner = 0;
    old->OnStay.JoinFunction(&owner, [&](Collider*) { ++oldStays; });
    Mover("Ball", {0, 0, 0});
    Steps(2);
    EXPECT_EQ(oldStays, 1);
    old->SetEnabled(false);
    Steps(1);
    engine->Destroy(old);
    Steps(2);  // released at the end of the frame
    volume->AddComponent<TriggerEventSender>()->OnStay.JoinFunction(&owner, [&](Collider*) { ++newStays; });
    Steps(2);
    EXPECT_EQ(oldStays, 1);
    EXPECT_EQ(newStays, 2);
}

// Stays that nobody on the volume heard are passed over; a listener added later hears the next.
TEST_F(Triggers, AListenerAddedToAVolumeNobodyHeardHearsTheNextStay) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    int owner = 0, enters = 0;
    volume->AddComponent<TriggerEventSender>()->OnEnter.JoinFunction(&owner, [&](Collider*) { ++enters; });
    Mover("Ball", {0, 0, 0});
    Steps(3);
    EXPECT_EQ(enters, 1);
    auto* log = volume->AddComponent<TriggerLog>();
    Steps(1);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"stay Ball@4"}));
}

namespace {

// Listeners that handle one kind of event each; the others are ITriggerListener's empty ones.
class HearsEnters : public Component, public ITriggerListener {
public:
    int enters = 0;
    std::function<void()> onEnter;
    void OnTriggerEnter(Collider*) override {
        ++enters;
        if (onEnter) onEnter();
    }
};
class HearsStays : public Component, public ITriggerListener {
public:
    int stays = 0;
    std::function<void()> onStay;
    void OnTriggerStay(Collider*) override {
        ++stays;
        if (onStay) onStay();
    }
};
class HearsExits : public Component, public ITriggerListener {
public:
    int exits = 0;
    void OnTriggerExit(Collider*) override { ++exits; }
};

}  // namespace

// Each listener hears the kinds it handles, whichever others share its object.
TEST_F(Triggers, ListenersHearTheKindsTheyHandle) {
    SceneObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    auto* enters = volume->AddComponent<HearsEnters>();
    auto* exits = volume->AddComponent<HearsExits>();
    SceneObject* lone = Volume("Lone", {0, 0, 0}, {4, 4, 4});
    auto* loneStays = lone->AddComponent<HearsStays>();
    SceneObject* ball = Mover("Ball", {0, 0, 0});
    Steps(3);
    EXPECT_EQ(enters->enters, 1);
    EXPECT_EQ(loneStays->stays, 2);
    auto* stays = volume->AddComponent<HearsStays>();
    Steps(2);
    EXPECT_EQ(stays->stays, 2);
    ball->GetComponent<RigidBody>()->MovePosition({20, 0, 0});
    Steps(1);
    EXPECT_EQ(exits->exits, 1);
    EXPECT_EQ(enters->enters, 1);
    EXPECT_EQ(stays->stays, 2);
    EXPECT_EQ(loneStays->stays, 4);
}

// A stay that nobody heard when the step's pairs were compared is heard once a listener that
// handles stays is added to its volume while the step's events are delivered, or once another
// volume starts hearing the same way; stays delivered before that are not repeated.
TEST_F(Triggers, StaysNobodyHeardAreHeardOnceSomebodyJoinsDuringDelivery) {
    // Made in key order: the first volume's pairs are delivered first.
    SceneObject* first = Volume("First", {0, 0, 0}, {4, 4, 4});
    SceneObject* second = Volume("Second", {0, 0, 0}, {4, 4, 4});
    SceneObject* third = Volume("Third", {0, 0, 0}, {4, 4, 4});
    auto* firstStays = first->AddComponent<HearsStays>();
    second->AddComponent<HearsEnters>();
    third->AddComponent<HearsEnters>();
    Mover("Ball", {0, 0, 0});
    Steps(2);
    EXPECT_EQ(firstStays->stays, 1);
    HearsStays* added = nullptr;
    firstStays->onStay = [&] {
        if (!added) added = third->AddComponent<HearsStays>();
    };
    Steps(1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(firstStays->stays, 2);
    EXPECT_EQ(added->stays, 1);
    Steps(1);
    EXPECT_EQ(added->stays, 2);
    EXPECT_EQ(firstStays->stays, 3);
}
