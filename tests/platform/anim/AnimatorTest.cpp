/*
 * Plays clips and controllers on scene objects frame by frame, at 60 frames a second, and checks
 * poses, state changes and the frame in which events arrive. A probe component is both the target
 * of alpha and blend shape tracks and the receiver of events; each call goes into a shared list
 * with its frame number, so one comparison covers order, timing and count. The last tests need no
 * engine: they spoil valid controllers and clips one rule at a time and compare looping clip time
 * with fmod.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/IAlphaTarget.h"
#include "platform/anim/IBlendShapeTarget.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// Kept outside the probes because an event may destroy the probe that recorded it, and the record
// has to outlive it.
std::vector<std::string> gCalls;

// The frame number is added when the call happens, so an event that comes a frame early or late
// changes the text.
std::string At(const std::string& what) {
    return what + "@" + std::to_string(Time::FrameCount());
}

// Receives animation events and stands in for a renderer's alpha and blend shapes.
class AnimProbe : public Component, public IAlphaTarget, public IBlendShapeTarget {
public:
    float alpha = 1.0f;
    float shapes[3] = {0, 0, 0};

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    // Three shapes, of which the sampled clip drives only index 1, so a weight written to the
    // wrong index can be noticed.
    int BlendShapeCount() const override { return 3; }
    float GetBlendShapeWeight(int i) const override { return shapes[i]; }
    void SetBlendShapeWeight(int i, float w) override { shapes[i] = w; }

    void Ping() { gCalls.push_back(At("Ping")); }
    void Count(int n) { gCalls.push_back(At("Count(" + std::to_string(n) + ")")); }
    // The call is recorded before the destruction, and the animator that is sending the event
    // belongs to the object being destroyed.
    void DestroySelf() {
        gCalls.push_back(At("DestroySelf"));
        Engine::Get().Destroy(GetSceneObject());
    }
    // Switches off the animator while it is still in the middle of sending this event.
    void StopAnimator() {
        gCalls.push_back(At("StopAnimator"));
        GetComponent<Animator>()->SetEnabled(false);
    }
};

class OtherProbe : public Component {
public:
    void Ping() { gCalls.push_back(At("Other.Ping")); }
};

class AnimatorTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The list is global, so calls from the previous test would otherwise count in this one.
        gCalls.clear();
        TypeRegistry& r = TypeRegistry::Get();
        // The registered operation names are what clip events refer to; a method left out here
        // could not be reached by an event. Both probe types offer "Ping", which lets a test check
        // that an event picks its receiver by component type.
        r.AddComponent<AnimProbe>("AnimTestProbe")
            .Operation("Ping", &AnimProbe::Ping)
            .Operation("Count", &AnimProbe::Count)
            .Operation("DestroySelf", &AnimProbe::DestroySelf)
            .Operation("StopAnimator", &AnimProbe::StopAnimator);
        r.AddComponent<OtherProbe>("AnimTestOtherProbe").Operation("Ping", &OtherProbe::Ping);
    }

    // An object with a probe and an animator playing one clip.
    Animator* Animated(const std::string& clipName) {
        SceneObject* o = Create("Animated");
        o->AddComponent<AnimProbe>();
        auto* a = o->AddComponent<Animator>();
        a->SetClip(Assets::Load<AnimationClip>(clipName));
        return a;
    }
    void LoadScene() { ASSERT_TRUE(engine->LoadSceneImmediately("AnimTestScene")); }
    Animator* AnimatorOf(const std::string& object) {
        return engine->FindObject(object)->GetComponent<Animator>();
    }
    Transform* PartOf(const std::string& object) {
        return engine->FindObject(object)->GetTransform()->Find("Part");
    }

    using Calls = std::vector<std::string>;
};

}  // namespace

TEST_F(AnimatorTest, ClipSamplesEveryTrackKind) {
    LoadScene();
    SceneObject* mover = engine->FindObject("Mover");
    Transform* part = PartOf("Mover");
    SceneObject* flag = part->Find("Flag")->GetSceneObject();
    auto* probe = mover->GetComponent<AnimProbe>();
    struct Row {
        int frame;  // cumulative; clip time = frame / 60
        float x, turn, scale, alpha, shape;
        bool flagOn;
    };
    // The clip's motion takes one second: x runs from 0 to 2, so frame 15 (0.25 s) gives 0.5. The
    // flag switches at about half a second, and frames 29 and 31 lie on either side, so the test
    // does not depend on how the time of frame 30 rounds.
    const Row rows[] = {
        {15, 0.5f, 22.5f, 1.5f, 0.75f, 25.0f, false},
        {29, 29 / 30.0f, 43.5f, 1 + 29 / 30.0f, 1 - 29 / 60.0f, 100 * 29 / 60.0f, false},
        {31, 31 / 30.0f, 46.5f, 1 + 31 / 30.0f, 1 - 31 / 60.0f, 100 * 31 / 60.0f, true},
        {45, 1.5f, 67.5f, 2.5f, 0.25f, 75.0f, true},
        {90, 2.0f, 90.0f, 3.0f, 0.0f, 100.0f, true},  // past the end: the last pose holds
    };
    int done = 0;
    for (const Row& row : rows) {
        // Rows hold cumulative frame numbers, so only the difference from the previous row is
        // played; rows must stay in rising order.
        Frames(row.frame - done);
        done = row.frame;
        SCOPED_TRACE("frame " + std::to_string(row.frame));
        Vector3 p = part->LocalPosition();
        EXPECT_NEAR(p.x, row.x, 1e-4f);
        EXPECT_EQ(p.y, 5.0f);  // unanimated axes keep their authored value
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_LT(Quaternion::Angle(part->LocalRotation(), Quaternion::Euler(0, row.turn, 0)), 0.01f);
        EXPECT_NEAR(part->LocalScale().x, row.scale, 1e-4f);
        EXPECT_NEAR(part->LocalScale().z, row.scale, 1e-4f);
        EXPECT_NEAR(probe->alpha, row.alpha, 1e-4f);
        EXPECT_NEAR(probe->shapes[1], row.shape, 1e-3f);
        EXPECT_EQ(probe->shapes[0], 0.0f);
        EXPECT_EQ(flag->ActiveSelf(), row.flagOn);
    }
}

namespace {
struct CountingWatcher final : TransformWatcher {
    int heard = 0;
    void LocalValuesChanged(Transform&) override { ++heard; }
};
// Compares bytes, which tells 0 from -0 where a float comparison would not.
bool SameBits(Vector3 a, Vector3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(Quaternion a, Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

// A held pose (the clip's end) is not set again, so the part's world values are not worked out
// again; a value someone else changed is put back the next frame; a watcher hears every frame.
TEST_F(AnimatorTest, AHeldPoseIsLeftAsItIsUntilSomethingElseMovesIt) {
    LoadScene();
    Transform* part = PartOf("Mover");
    // Frame 90 is 1.5 s, past the clip's one second of motion, so from here on the animator
    // computes the same pose each frame.
    Frames(90);
    const Vector3 position = part->LocalPosition(), scale = part->LocalScale();
    const Quaternion rotation = part->LocalRotation();
    const uint64_t stamp = part->WorldStamp();
    Frames(5);
    // An unchanged stamp shows that the five frames did not cause the world values to be worked
    // out again.
    EXPECT_EQ(part->WorldStamp(), stamp);

    // Only x differs from the held pose. The clip does not animate y and z, so the animator would
    // not put them back, and the comparison of the whole position below would fail.
    part->SetLocalPosition({7, 5, 0});
    part->SetLocalRotation(Quaternion::Euler(0, 10, 0));
    part->SetLocalScale({1, 1, 1});
    Frames(1);
    EXPECT_TRUE(SameBits(part->LocalPosition(), position));
    EXPECT_TRUE(SameBits(part->LocalRotation(), rotation));
    EXPECT_TRUE(SameBits(part->LocalScale(), scale));
    // Put back to the very bits the animator had left: still held.
    part->SetLocalRotation(Quaternion::Euler(0, 10, 0));
    part->SetLocalRotation(rotation);
    // Taken after the two edits, which may move the stamp themselves; only the frames that follow
    // have to leave it alone.
    const uint64_t again = part->WorldStamp();
    Frames(2);
    EXPECT_EQ(part->WorldStamp(), again);
    EXPECT_TRUE(SameBits(part->LocalRotation(), rotation));

    CountingWatcher watcher;
    part->SetWatcher(&watcher);
    Frames(3);
    // The watcher lives on this test's stack, while the part belongs to the scene and lasts
    // longer, so it is taken off before the function ends.
    part->SetWatcher(nullptr);
    EXPECT_EQ(watcher.heard, 9);  // position, rotation and scale, each frame
    EXPECT_TRUE(SameBits(part->LocalPosition(), position));
}

TEST_F(AnimatorTest, TransitionsFollowFloatsBoolsIntsAndTriggers) {
    LoadScene();
    Animator* a = AnimatorOf("Fish");
    EXPECT_TRUE(a->IsInState("Idle"));  // the default state, before the first frame
    Frames(1);
    struct Step {
        std::function<void()> set;
        const char* state;
    };
    // The steps share one animator, and parameters keep their values from step to step. Speed
    // stays at 0.2 after the second step, which is why setting Level back to 1 is enough to return
    // to Idle later on. Each step gets exactly one frame, so a transition has to happen in the
    // first frame after its condition holds.
    const Step steps[] = {
        {[&] { a->SetFloat("Speed", 1.0f); }, "Swim"},
        {[&] { a->SetFloat("Speed", 0.2f); }, "Idle"},
        {[&] { a->SetBool("IsFishing", true); }, "Fishing"},
        {[&] { a->SetBool("IsFishing", false); }, "Idle"},
        {[&] { a->SetInteger("Level", 3); }, "Swim"},
        {[&] {}, "Swim"},  // Speed is low, but leaving needs Level != 3 as well
        {[&] { a->SetInteger("Level", 1); }, "Idle"},
        {[&] {
             // A trigger set and reset before the next frame must leave no trace.
             a->SetTrigger("TakeDamage");
             a->ResetTrigger("TakeDamage");
         },
         "Idle"},
        {[&] {
             // Setting a trigger twice before a frame is the same as setting it once; the check
             // after the loop finds it used up by a single transition.
             a->SetTrigger("TakeDamage");
             a->SetTrigger("TakeDamage");
         },
         "Hit"},
    };
    for (const Step& s : steps) {
        s.set();
        Frames(1);
        EXPECT_EQ(a->CurrentStateName(), s.state);
    }
    EXPECT_FALSE(a->GetTrigger("TakeDamage"));  // consumed by the transition, once
    // Unlike triggers, the other kinds keep their values after a transition has tested them.
    EXPECT_EQ(a->GetInteger("Level"), 1);
    EXPECT_FALSE(a->GetBool("IsFishing"));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.2f);

    // A trigger set while its Any transition leads to the current state waits for the state to end.
    a->SetTrigger("TakeDamage");
    Frames(28);  // 28 frames (0.47 s) of the 0.5 s hit clip: its exit time is not reached yet
    EXPECT_TRUE(a->IsInState("Hit"));
    EXPECT_TRUE(a->GetTrigger("TakeDamage"));
    EXPECT_TRUE(gCalls.empty());
    Frames(3);
    EXPECT_EQ(gCalls.size(), 1u);  // the clip's last moment, reached as the state was left
    // Once the state has ended, the waiting trigger leads back into Hit and is used up on the way.
    Frames(1);
    EXPECT_TRUE(a->IsInState("Hit"));
    EXPECT_FALSE(a->GetTrigger("TakeDamage"));
}

TEST_F(AnimatorTest, BlendCrossFadesThePoses) {
    LoadScene();
    Animator* a = AnimatorOf("Blender");
    Transform* part = PartOf("Blender");
    Frames(2);
    EXPECT_EQ(part->LocalPosition().x, 0.0f);
    a->SetTrigger("Go");
    Frames(1);
    EXPECT_TRUE(a->IsInState("B"));
    EXPECT_TRUE(a->IsInTransition());
    // The blend starts at progress 0 in the frame that takes the transition, so the old pose still
    // shows although the current state is already B.
    EXPECT_EQ(part->LocalPosition().x, 0.0f);
    Frames(15);  // 0.25 s of the 0.5 s blend
    // 15 frames are 0.25 s, half of the blend, so x stands midway between 0 and 10.
    EXPECT_NEAR(a->TransitionProgress(), 0.5f, 1e-4f);
    EXPECT_NEAR(part->LocalPosition().x, 5.0f, 1e-3f);
    Frames(15);
    EXPECT_FALSE(a->IsInTransition());
    // Compared exactly: when the blend is over the pose is B's alone, with no rounding left over
    // from mixing.
    EXPECT_EQ(part->LocalPosition().x, 10.0f);
}

TEST_F(AnimatorTest, EventsAreCalledOnceInTheFrameThatReachesThem) {
    Animated("AnimTestEvents");
    // Runs far beyond the last call at frame 60, so an event repeated while the clip holds its end
    // would appear in the list.
    Frames(200);
    EXPECT_EQ(gCalls, (Calls{"Ping@1", "Count(7)@31", "Ping@60"}));
}

TEST_F(AnimatorTest, AFrameJumpingPastEventsCallsEachInOrder) {
    Animator* a = Animated("AnimTestEvents");
    a->SetSpeed(50.0f);  // 0.83 s of clip per frame
    Frames(10);
    // The first frame covers the clip up to 0.83 s and so passes two events; the second passes the
    // end and brings the last one. The remaining eight frames must add nothing.
    EXPECT_EQ(gCalls, (Calls{"Ping@1", "Count(7)@1", "Ping@2"}));
}

TEST_F(AnimatorTest, ALoopingClipCallsItsEventOncePerLoop) {
    Animator* a = Animated("AnimTestLoopEvents");
    Frames(120);  // 2 s: the moment 0.25 of a 0.5 s loop comes 4 times
    EXPECT_EQ(gCalls.size(), 4u);
    a->SetSpeed(25.0f);
    Frames(24);  // 10 s of clip in frames of 0.42 s: 20 loops, several within one frame
    // The 4 earlier calls plus one for each of the 20 loops: 10 s divided by 0.5 s.
    EXPECT_EQ(gCalls.size(), 24u);
}

TEST_F(AnimatorTest, AnEventThatDestroysItsObjectEndsTheFrame) {
    Animated("AnimTestDestroy");
    Frames(30);
    // A single entry means that no later event was sent on behalf of the destroyed object.
    EXPECT_EQ(gCalls, (Calls{"DestroySelf@13"}));
    EXPECT_EQ(engine->FindObject("Animated"), nullptr);
}

TEST_F(AnimatorTest, AnEventThatDisablesTheAnimatorEndsTheFrame) {
    Animator* a = Animated("AnimTestStop");
    Frames(30);
    EXPECT_EQ(gCalls, (Calls{"StopAnimator@13"}));
    a->SetEnabled(true);  // plays from the start again, both events included
    Frames(30);
    // 30 frames had passed before the restart, and the event comes 13 frames into the clip: 30 +
    // 13 = 43. Resuming where it stopped would give another number.
    EXPECT_EQ(gCalls, (Calls{"StopAnimator@13", "StopAnimator@43"}));
}

TEST_F(AnimatorTest, EventsReachTheNamedComponentTypeAndMissingReceiversAreReportedOnce) {
    Testing::LogCapture log;
    Animator* a = Animated("AnimTestFiltered");
    // Added beside the AnimProbe, which has a Ping of its own; only Other.Ping may appear in the
    // list, so the event's component type decides who is called.
    a->GetSceneObject()->AddComponent<OtherProbe>();
    Frames(30);
    a->GetSceneObject()->SetActive(false);
    a->GetSceneObject()->SetActive(true);  // plays again from the start
    Frames(30);
    EXPECT_EQ(gCalls, (Calls{"Other.Ping@7", "Other.Ping@37"}));
    int warnings = 0;
    // Counts only lines that hold both texts, so other warnings do not matter. The clip plays
    // twice, yet the missing receiver may be reported once.
    for (auto& [level, line] : log.lines)
        warnings +=
            line.find("'Vanish'") != std::string::npos && line.find("no receiver") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(AnimatorTest, EnablingAgainReplaysFromTheStart) {
    Animator* a = Animated("AnimTestEvents");
    Frames(70);
    a->GetSceneObject()->SetActive(false);
    Frames(5);
    a->GetSceneObject()->SetActive(true);
    Frames(1);
    // Frames go on counting while the object is inactive: 70 + 5 + 1 = 76. The clip starts over,
    // so its first event comes in the first frame after activation.
    EXPECT_EQ(gCalls, (Calls{"Ping@1", "Count(7)@31", "Ping@60", "Ping@76"}));
}

TEST_F(AnimatorTest, SettingAnAbsentParameterIsDetectable) {
    LoadScene();
    Animator* fish = AnimatorOf("Fish");
    EXPECT_FALSE(fish->HasParameter("Initializing"));
    EXPECT_FALSE(fish->SetTrigger("Initializing"));
    EXPECT_FALSE(fish->ResetTrigger("Initializing"));
    // Present, but of another kind.
    EXPECT_TRUE(fish->HasParameter("TakeDamage"));
    // The name alone is not enough: asking for a kind, or setting through a setter of another
    // kind, fails unless the parameter was declared with that kind.
    EXPECT_FALSE(fish->HasParameter("TakeDamage", AnimatorController::ParameterKind::Float));
    EXPECT_FALSE(fish->SetFloat("TakeDamage", 1.0f));
    EXPECT_FALSE(fish->SetBool("Speed", true));
    EXPECT_FALSE(fish->SetInteger("IsFishing", 1));
    EXPECT_FALSE(fish->GetBool("Nothing"));
    // The refused calls must have changed nothing, so a frame later the animator is still in its
    // default state.
    Frames(1);
    EXPECT_TRUE(fish->IsInState("Idle"));
    // A clip-only animator has no parameters; one without anything to play has nothing at all.
    EXPECT_FALSE(AnimatorOf("Mover")->SetTrigger("Initializing"));
    Animator* bare = Create("Bare")->AddComponent<Animator>();
    EXPECT_FALSE(bare->HasParameter("Speed"));
    EXPECT_FALSE(bare->SetFloat("Speed", 1.0f));
    EXPECT_FALSE(bare->Play("Idle"));
    EXPECT_EQ(bare->CurrentStateName(), "");
    // Running a frame with neither clip nor controller must simply do nothing.
    Frames(1);
}

TEST_F(AnimatorTest, ABrokenControllerFailsTheSceneLoadWithItsFileNamed) {
    Testing::LogCapture log;
    // The broken controller makes the load return false; the log then has to name both the file
    // and the missing state, so that an author can find the mistake.
    EXPECT_FALSE(engine->LoadSceneImmediately("AnimTestBadScene"));
    EXPECT_TRUE(log.Contains("AnimTestBadController.json")) << log.All();
    EXPECT_TRUE(log.Contains("no state 'Nowhere'")) << log.All();
}

TEST(AnimatorController, InconsistentControllersAreRejected) {
    using K = AnimatorController::ParameterKind;
    using M = AnimatorController::ConditionMode;
    // A valid controller with one float, one trigger and two states. Every case begins with a
    // fresh copy, so its spoiling change is the only thing wrong.
    auto base = [] {
        AnimatorController c;
        c.parameters = {{"Speed", K::Float}, {"Go", K::Trigger}};
        c.states.resize(2);
        c.states[0].name = "A";
        c.states[1].name = "B";
        return c;
    };
    // The default exitTime of -1 means there is none, which leaves the conditions as the only way
    // to take the transition.
    auto transition = [](const char* from, const char* to,
                         std::vector<AnimatorController::Condition> conditions, float exitTime = -1.0f) {
        AnimatorController::Transition t;
        t.from = from;
        t.to = to;
        t.conditions = std::move(conditions);
        t.exitTime = exitTime;
        return t;
    };
    auto condition = [](const char* parameter, M mode) {
        AnimatorController::Condition c;
        c.parameter = parameter;
        c.mode = mode;
        return c;
    };
    struct Case {
        const char* name;
        std::function<void(AnimatorController&)> spoil;
        const char* message;
    };
    // Each message is a fragment that must appear in the error. The unknown target case has an
    // exitTime, so it cannot be refused for having nothing to wait for, and the comparison cases
    // use declared parameters, so only the mode is at fault.
    const Case cases[] = {
        {"no states", [](auto& c) { c.states.clear(); }, "at least one state"},
        {"twin states", [](auto& c) { c.states[1].name = "A"; }, "declared twice"},
        {"reserved name", [](auto& c) { c.states[1].name = "Any"; }, "reserved"},
        {"twin parameters", [](auto& c) { c.parameters[1].name = "Speed"; }, "declared twice"},
        {"unknown default", [](auto& c) { c.defaultState = "C"; }, "defaultState 'C'"},
        {"unknown target", [&](auto& c) { c.transitions = {transition("A", "C", {}, 1.0f)}; },
         "no state 'C'"},
        {"unknown parameter",
         [&](auto& c) { c.transitions = {transition("A", "B", {condition("Depth", M::Greater)})}; },
         "no parameter 'Depth'"},
        {"trigger compared",
         [&](auto& c) { c.transitions = {transition("A", "B", {condition("Go", M::Greater)})}; },
         "does not apply"},
        {"float as bool",
         [&](auto& c) { c.transitions = {transition("A", "B", {condition("Speed", M::If)})}; },
         "does not apply"},
        {"nothing to wait for", [&](auto& c) { c.transitions = {transition("A", "B", {})}; },
         "needs conditions or an exitTime"},
        {"exit time from Any",
         [&](auto& c) { c.transitions = {transition("Any", "B", {condition("Go", M::If)}, 1.0f)}; },
         "no exitTime"},
    };
    for (const Case& k : cases) {
        AnimatorController c = base();
        // Finish returns an empty string for a consistent controller. Checking that first proves
        // that the error afterwards comes from the spoiling change.
        EXPECT_EQ(c.Finish(), "");
        k.spoil(c);
        EXPECT_NE(c.Finish().find(k.message), std::string::npos) << k.name << ": " << c.Finish();
    }
}

TEST(AnimationClip, InconsistentClipsAreRejected) {
    auto track = [](AnimationClip::Property p) {
        AnimationClip::Track t;
        t.property = p;
        return t;
    };
    struct Case {
        const char* name;
        std::function<void(AnimationClip&)> spoil;
        const char* message;
    };
    // The clip is 2 s long and empty until a case spoils it. The blend shape case has a valid
    // curve, so only its index of -1 can be refused; the event at 2.5 lies half a second past the
    // end. A loop of length 0 is refused because there is no remainder to take from it.
    const Case cases[] = {
        {"vector without axes", [&](auto& c) { c.tracks = {track(AnimationClip::Property::Position)}; },
         "no axis"},
        {"scalar with an axis",
         [&](auto& c) {
             c.tracks = {track(AnimationClip::Property::Alpha)};
             c.tracks[0].x = AnimationCurve::Constant(1);
         },
         "use \"curve\""},
        {"negative shape",
         [&](auto& c) {
             c.tracks = {track(AnimationClip::Property::BlendShape)};
             c.tracks[0].curve = AnimationCurve::Constant(1);
             c.tracks[0].index = -1;
         },
         "index"},
        {"event past the end",
         [](auto& c) {
             c.events = {{2.5f, "Ping", "", {}}};
         },
         "outside the clip"},
        {"looping nothing",
         [](auto& c) {
             c.length = 0;
             c.loop = true;
         },
         "looping clip"},
    };
    for (const Case& k : cases) {
        AnimationClip c;
        c.length = 2;
        EXPECT_EQ(c.Finish(), "");
        k.spoil(c);
        EXPECT_NE(c.Finish().find(k.message), std::string::npos) << k.name << ": " << c.Finish();
    }
    // Without an authored length, the last key or event gives it.
    AnimationClip derived;
    derived.tracks = {track(AnimationClip::Property::Scale)};
    // The curve's last key is at 1.5 and the event at 0.7, so the later of the two gives the
    // length: 1.5.
    derived.tracks[0].y = AnimationCurve::Linear(0, 1, 1.5f, 2);
    derived.events = {{0.7f, "Ping", "", {}}};
    EXPECT_EQ(derived.Finish(), "");
    EXPECT_FLOAT_EQ(derived.Length(), 1.5f);
}

// A looping state's time runs on for the whole session; its clip time must be fmod's remainder to
// the bit, for times that are exact multiples of the length, their neighbours, and times long past.
TEST(AnimationClip, LoopingClipTimeIsTheRemainderToTheBit) {
    // A fixed seed repeats the same draws on each run, so a failing time can be reproduced.
    std::mt19937 random(5);
    const float lengths[] = {0.8f, 1.2f, 3.0f, 1.0f / 3.0f, 0.001f, 7.77f, 2.4f, 1e-7f};
    for (float length : lengths) {
        AnimationClip c;
        c.length = length;
        c.loop = true;
        ASSERT_EQ(c.Finish(), "");
        std::vector<float> times;
        for (int n : {1, 2, 3, 7, 10, 250, 4096, 99999}) {
            // The product is rounded to a float, so it may fall slightly below or above the true
            // multiple. There the remainder jumps from almost the full length to almost 0, which
            // is where a shortcut would first differ from fmod.
            const float multiple = static_cast<float>(n) * length;
            times.push_back(multiple);
            times.push_back(std::nextafter(multiple, 0.0f));
            times.push_back(std::nextafter(multiple, 1e30f));
        }
        // One range stays within four loops; the other reaches times that are thousands of loops
        // long for the short lengths.
        std::uniform_real_distribution<float> near(0.0f, 4.0f * length), far(0.0f, 3e4f);
        for (int i = 0; i < 2000; ++i) times.push_back(i % 2 ? near(random) : far(random));
        // The extremes: a quotient far too large for an integer, and the smallest positive time,
        // which has to come back unchanged.
        times.push_back(std::numeric_limits<float>::max());
        times.push_back(std::numeric_limits<float>::denorm_min());
        for (float t : times) {
            // A random draw can be exactly 0, and this comparison covers positive times only.
            if (!(t > 0.0f)) continue;
            // fmod's result is exact, with no rounding of its own, so comparing bytes is a fair
            // demand.
            const float got = c.ClipTime(t), plain = std::fmod(t, length);
            EXPECT_EQ(std::memcmp(&got, &plain, sizeof got), 0)
                << "length " << length << " time " << t << ": " << got << " against " << plain;
        }
    }
}
