/*
 * Checks when a coroutine's steps run: the first one inside StartRoutine, later ones once per
 * engine frame, and none after the routine is stopped or its owner is destroyed or deactivated.
 * The coroutines report by raising counters or appending to a log that the test owns and passes by
 * pointer. Tests start routines on a component, advance a known number of frames and compare exact
 * counts, so a missed step and an extra one both show.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class Owner : public Component {};

// Raises the counter frames + 1 times: once before each wait and once in the step that ends the
// routine. With frames = 3 it reads 1 after the start and 4 after three more frames.
Routine CountFrames(int* counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++*counter;
        co_await Routine::NextFrame();
    }
    ++*counter;
}

Routine Immediate(int* counter) {
    ++*counter;
    co_return;
}

Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer-start");
    int n = 0;
    // n lives in this coroutine's own state, so the pointer stays valid while both routines wait.
    // The child adds 2 + 1, which gives the 3 in the log line.
    co_await CountFrames(&n, 2);
    log->push_back("outer-after-child:" + std::to_string(n));
}

Routine ManyImmediate(int* counter, int count) {
    for (int i = 0; i < count; ++i) co_await Immediate(counter);
}

Routine DestroyOwnOwner(Component* owner, int* after) {
    co_await Routine::NextFrame();
    Engine::Get().Destroy(owner->GetSceneObject());
    ++*after;  // the step finishes; no further step runs
    co_await Routine::NextFrame();
    ++*after;
}

// Starts a counting routine from its per-frame update, once.
class StartsInUpdate : public Component {
public:
    int counter = 0;
    long startedAt = -1;

protected:
    void OnUpdate() override {
        // -1 means not started yet; the first update stores a frame count of 0 or more, so later
        // updates return here.
        if (startedAt >= 0) return;
        startedAt = Time::FrameCount();
        StartRoutine(CountFrames(&counter, 3));
    }
};

using Routines = Testing::EngineFixture;

}  // namespace

TEST_F(Routines, FirstStepRunsInsideStartThenOncePerFrame) {
    auto* owner = Create("O")->AddComponent<Owner>();
    int n = 0;
    owner->StartRoutine(CountFrames(&n, 3));
    EXPECT_EQ(n, 1);
    Frames(1);
    EXPECT_EQ(n, 2);
    Frames(5);
    EXPECT_EQ(n, 4);
}

TEST_F(Routines, StartedDuringAnUpdateSitsOutThatFramesRoutinePhase) {
    auto* c = Create("O")->AddComponent<StartsInUpdate>();
    Frames(1);
    ASSERT_GE(c->startedAt, 0);
    EXPECT_EQ(c->counter, 1);  // only the first step, inside the start
    Frames(1);
    EXPECT_EQ(c->counter, 2);
}

TEST_F(Routines, NestedRoutineHandsBackControlInTheFrameItEnds) {
    auto* owner = Create("O")->AddComponent<Owner>();
    std::vector<std::string> log;
    owner->StartRoutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start"}));
    Frames(1);
    EXPECT_EQ(log.size(), 1u);
    Frames(1);  // the child's last step ends it; the parent continues in the same frame
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "outer-after-child:3"}));
}

TEST_F(Routines, LongChainOfImmediateChildrenDoesNotGrowTheStack) {
    auto* owner = Create("O")->AddComponent<Owner>();
    int n = 0;
    // No child waits, so all 200000 finish inside this one call; resuming each parent from within
    // its child would nest calls that deep.
    owner->StartRoutine(ManyImmediate(&n, 200000));
    EXPECT_EQ(n, 200000);
}

TEST_F(Routines, DroppedWhenOwnerIsDestroyedOrDeactivated) {
    SceneObject* a = Create("A");
    SceneObject* b = Create("B");
    int na = 0, nb = 0;
    a->AddComponent<Owner>()->StartRoutine(CountFrames(&na, 100));
    b->AddComponent<Owner>()->StartRoutine(CountFrames(&nb, 100));
    Frames(2);
    engine->Destroy(a);
    b->SetActive(false);
    Frames(3);
    b->SetActive(true);  // reactivation does not bring a dropped routine back
    Frames(3);
    EXPECT_EQ(na, 3);
    EXPECT_EQ(nb, 3);
    // Disabling only the component keeps its routines running.
    auto* c = Create("C")->AddComponent<Owner>();
    int nc = 0;
    c->StartRoutine(CountFrames(&nc, 100));
    c->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(nc, 3);
    // An inactive owner can't start one.
    b->SetActive(false);
    int nd = 0;
    EXPECT_FALSE(b->GetComponent<Owner>()->StartRoutine(CountFrames(&nd, 1)));
    // Still 0, so neither building the coroutine argument nor the refused start ran any of its
    // body.
    EXPECT_EQ(nd, 0);
}

TEST_F(Routines, RoutineThatDestroysItsOwnOwnerFinishesItsStepSafely) {
    auto* owner = Create("O")->AddComponent<Owner>();
    int after = 0;
    owner->StartRoutine(DestroyOwnOwner(owner, &after));
    Frames(3);
    EXPECT_EQ(after, 1);
}

TEST_F(Routines, StopRoutineDropsOnlyThatOne) {
    auto* owner = Create("O")->AddComponent<Owner>();
    int x = 0, y = 0;
    RoutineId idX = owner->StartRoutine(CountFrames(&x, 100));
    owner->StartRoutine(CountFrames(&y, 100));
    Frames(1);
    owner->StopRoutine(idX);
    Frames(2);
    // x counts the start and one frame; y counts the start and all three.
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
    owner->StopAllRoutines();
    Frames(2);
    EXPECT_EQ(y, 4);
}
