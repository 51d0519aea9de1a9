#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

std::vector<std::string> gCalls;

// Records every lifecycle step as "<object>.<Step>".
class Recorder : public Component {
public:
    std::function<void(Recorder*, const std::string&)> onStep;

protected:
    void Note(const std::string& step) {
        gCalls.push_back(GetSceneObject()->Name() + "." + step);
        if (onStep) onStep(this, step);
    }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnPhysicsStep() override { Note("Physics"); }
    void OnUpdate() override { Note("Update"); }
    void OnLateUpdate() override { Note("Late"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
};

// Overrides nothing per frame.
class Quiet : public Component {};

class Lifecycle : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gCalls.clear();
    }
    std::vector<std::string> Take() { return std::exchange(gCalls, {}); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(Lifecycle, OrderOfStepsOverFrames) {
    Create("A")->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Calls{"A.Create", "A.Enable"}));
    Frames(1);  // 1/60 s: no physics step is due yet (step length 0.02 s)
    EXPECT_EQ(Take(), (Calls{"A.Start", "A.Update", "A.Late"}));
    Frames(1);  // 2/60 s > 0.02 s: one physics step first
    EXPECT_EQ(Take(), (Calls{"A.Physics", "A.Update", "A.Late"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitForCreationUntilActive) {
    SceneObject* a = Create("A");
    a->SetActive(false);
    a->AddComponent<Recorder>();
    Frames(3);
    EXPECT_TRUE(Take().empty());
    a->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"A.Create", "A.Enable"}));
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"A.Disable", "A.Enable"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    SceneObject* a = Create("A");
    a->SetActive(false);
    auto* r = a->AddComponent<Recorder>();
    r->SetEnabled(false);
    a->SetActive(true);
    Frames(2);
    EXPECT_EQ(Take(), (Calls{"A.Create"}));
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"A.Enable", "A.Start", "A.Physics", "A.Update", "A.Late"}));
}

TEST_F(Lifecycle, ParentsBeforeChildrenAndStartOrderWithinAPhase) {
    SceneObject* parent = Create("P");
    SceneObject* child = Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    parent->SetActive(false);
    child->AddComponent<Recorder>();
    parent->AddComponent<Recorder>();
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"P.Create", "P.Enable", "C.Create", "C.Enable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"P.Start", "C.Start", "P.Update", "C.Update", "P.Late", "C.Late"}));
}

TEST_F(Lifecycle, CreatedDuringUpdateStartsBeforeLateUpdateOfThatFrame) {
    auto* spawner = Create("S")->AddComponent<Recorder>();
    Frames(1);
    Take();
    bool spawned = false;
    spawner->onStep = [&](Recorder*, const std::string& step) {
        if (step == "Update" && !spawned) {
            spawned = true;
            engine->CreateObject("N")->AddComponent<Recorder>();
        }
    };
    Frames(1);
    EXPECT_EQ(Take(),
              (Calls{"S.Physics", "S.Update", "N.Create", "N.Enable", "N.Start", "S.Late", "N.Late"}));
}

TEST_F(Lifecycle, DestroyIsImmediateForReferencesAndRunsChildrenToo) {
    SceneObject* parent = Create("P");
    SceneObject* child = Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    parent->AddComponent<Recorder>();
    auto* cr = child->AddComponent<Recorder>();
    Frames(1);
    Take();
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> childComp(cr);
    engine->Destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childComp);
    EXPECT_EQ(Take(), (Calls{"P.Disable", "P.Destroy", "C.Disable", "C.Destroy"}));
    Frames(2);  // memory released at the frame's end; the refs stay absent
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(childComp.Get(), nullptr);
    EXPECT_EQ(engine->ObjectCount(), 0u);
}

// The object table reuses the slots of released objects: a reference to a released object stays
// absent when a new object takes its slot, and the newcomer's own references resolve to it.
TEST_F(Lifecycle, ReferencesStayAbsentWhenNewObjectsTakeTheirSlots) {
    std::vector<Ref<Object>> old;
    std::vector<ObjectId> oldIds;  // four objects and their transforms
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = Create("Old " + std::to_string(i));
        for (Object* x : {static_cast<Object*>(o), static_cast<Object*>(o->GetTransform())}) {
            old.emplace_back(x);
            oldIds.push_back(x->Id());
        }
        engine->Destroy(o);
    }
    Frames(1);  // released: their slots are free
    std::vector<SceneObject*> fresh;
    for (int i = 0; i < 8; ++i) fresh.push_back(Create("New " + std::to_string(i)));
    for (size_t i = 0; i < old.size(); ++i) {
        EXPECT_FALSE(old[i]) << i;
        EXPECT_EQ(Object::Resolve(oldIds[i]), nullptr) << i;
    }
    int reused = 0;
    for (SceneObject* o : fresh) {
        for (Object* x : {static_cast<Object*>(o), static_cast<Object*>(o->GetTransform())}) {
            EXPECT_EQ(Ref<Object>(x).Get(), x);
            EXPECT_EQ(Object::Resolve(x->Id()), x);
            for (const ObjectId& id : oldIds) reused += id.index == x->Id().index;
        }
    }
    EXPECT_EQ(reused, 8);  // all eight slots taken again
    EXPECT_FALSE(Ref<SceneObject>());
    EXPECT_EQ(Object::Resolve(ObjectId{}), nullptr);
}

namespace {
// Records the objects whose memory the engine releases, in the order it tells its systems.
class ReleaseLog : public EngineSystem {
public:
    std::vector<std::string> released;
    void ObjectReleased(SceneObject* o) override { released.push_back(o->Name()); }
};
}  // namespace

// At the frame's end the engine releases exactly what was destroyed in it, among many that live on:
// objects with their children, components alone; its systems hear of the objects in creation order,
// and everything else keeps running in its order.
TEST_F(Lifecycle, TheFramesEndReleasesExactlyWhatWasDestroyedAmongManyOthers) {
    ReleaseLog log;
    engine->AddSystem(&log);
    std::vector<Recorder*> row;
    for (int i = 0; i < 12; ++i) row.push_back(Create("o" + std::to_string(i))->AddComponent<Recorder>());
    SceneObject* child = Create("child");
    child->GetTransform()->SetParent(row[5]->GetTransform());
    child->AddComponent<Recorder>();
    Frames(2);
    const size_t before = engine->ObjectCount();
    engine->Destroy(row[9]->GetSceneObject());  // destroyed out of creation order
    engine->Destroy(row[3]->GetSceneObject());
    engine->Destroy(child);
    engine->Destroy(row[7]);  // the component alone: its object lives on
    Frames(1);
    EXPECT_EQ(log.released, (std::vector<std::string>{"o3", "o9", "child"}));
    EXPECT_EQ(engine->ObjectCount(), before - 3);
    EXPECT_EQ(engine->FindObject("o7")->Components().size(), 1u);  // its transform
    Take();
    Frames(1);  // the fourth: a physics step is due
    Calls expected;
    for (const char* phase : {"Physics", "Update", "Late"})
        for (int i : {0, 1, 2, 4, 5, 6, 8, 10, 11}) expected.push_back("o" + std::to_string(i) + "." + phase);
    EXPECT_EQ(Take(), expected);
    engine->RemoveSystem(&log);
}

TEST_F(Lifecycle, DestroyDuringAPhaseSkipsTheRestOfThatObject) {
    auto* a = Create("A")->AddComponent<Recorder>();
    auto* b = Create("B")->AddComponent<Recorder>();
    Frames(1);
    Take();
    a->onStep = [&](Recorder*, const std::string& step) {
        if (step == "Update") engine->Destroy(b->GetSceneObject());
    };
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"A.Physics", "B.Physics", "A.Update", "B.Disable", "B.Destroy", "A.Late"}));
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    SceneObject* a = Create("A");
    auto* r = a->AddComponent<Recorder>();
    a->AddComponent<Quiet>();
    Frames(1);
    Take();
    engine->Destroy(r);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(a->GetComponent<Quiet>(), nullptr);
    EXPECT_EQ(Take(), (Calls{"A.Disable", "A.Destroy"}));
    Frames(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(a->Components().size(), 2u);  // transform + Quiet
}

TEST_F(Lifecycle, ReparentingKeepsWorldPoseOrLocalValues) {
    SceneObject* p = Create("P");
    p->GetTransform()->SetPosition({10, 0, 0});
    p->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    SceneObject* c = Create("C");
    c->GetTransform()->SetPosition({10, 0, 5});
    c->GetTransform()->SetParent(p->GetTransform(), true);
    EXPECT_NEAR(c->GetTransform()->Position().z, 5.0f, 1e-4f);
    EXPECT_NEAR(c->GetTransform()->LocalPosition().x, -5.0f, 1e-4f);
    SceneObject* d = Create("D");
    d->GetTransform()->SetPosition({0, 0, 1});
    d->GetTransform()->SetParent(p->GetTransform(), false);
    EXPECT_NEAR(d->GetTransform()->Position().x, 11.0f, 1e-4f);  // local (0,0,1) turned onto +x
    EXPECT_EQ(d->GetTransform()->GetSiblingIndex(), 1);
    d->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(p->GetTransform()->GetChild(0), d->GetTransform());
    // Deactivating the parent deactivates the child in the hierarchy, not by itself.
    p->SetActive(false);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
}

// A component disabled and enabled again takes its old place in every phase (the order of the
// starts), and one enabled during a phase runs in it when its place is still ahead.
TEST_F(Lifecycle, ComponentsEnabledAgainKeepTheirPlaceInEveryPhase) {
    std::vector<Recorder*> row;
    for (const char* name : {"a", "b", "c", "d", "e"}) row.push_back(Create(name)->AddComponent<Recorder>());
    Frames(2);
    row[1]->SetEnabled(false);
    row[4]->SetEnabled(false);
    row[3]->SetEnabled(false);
    Frames(2);
    Take();
    row[3]->SetEnabled(true);  // enabled again out of their order
    row[1]->SetEnabled(true);
    row[0]->SetEnabled(false);
    // In the next update c enables e (ahead of it) and a (behind it, passed over by this phase),
    // and disables b (behind it) and d (ahead).
    row[2]->onStep = [&](Recorder*, const std::string& step) {
        if (step != "Update") return;
        row[4]->SetEnabled(true);
        row[1]->SetEnabled(false);
        row[3]->SetEnabled(false);
        row[0]->SetEnabled(true);
    };
    EXPECT_EQ(Take(), (Calls{"d.Enable", "b.Enable", "a.Disable"}));
    Frames(1);  // 5/60 s: a physics step (the fourth) is due
    EXPECT_EQ(Take(),
              (Calls{"b.Physics", "c.Physics", "d.Physics", "b.Update", "c.Update", "e.Enable", "b.Disable",
                     "d.Disable", "a.Enable", "e.Update", "a.Late", "c.Late", "e.Late"}));
    row[2]->onStep = nullptr;
    row[3]->SetEnabled(true);
    row[1]->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"d.Enable", "b.Enable", "a.Physics", "b.Physics", "c.Physics", "d.Physics",
                             "e.Physics", "a.Update", "b.Update", "c.Update", "d.Update", "e.Update",
                             "a.Late", "b.Late", "c.Late", "d.Late", "e.Late"}));
}

TEST_F(Lifecycle, ComponentsWithoutPerFrameHooksCostNothingAfterTheFirstFrame) {
    for (int i = 0; i < 10; ++i) Create("Q")->AddComponent<Quiet>();
    Frames(3);
    SUCCEED();  // the per-frame lists drop them; the benchmark measures the cost
}

// A phase loads what its components read a few places ahead of their turn (their fields, objects
// and transforms); a component destroyed or disabled ahead of the walk must still be skipped, and
// the order kept.
TEST_F(Lifecycle, TheLookAheadOfALongPhaseLeavesItsOrderAndSkipsComponentsThatDoNotRun) {
    // More components than the phase looks ahead.
    std::vector<Recorder*> row;
    for (int i = 0; i < 12; ++i)
        row.push_back(Create(std::string(1, static_cast<char>('a' + i)))->AddComponent<Recorder>());
    Frames(1);
    row[9]->SetEnabled(false);
    Take();
    row[1]->onStep = [&](Recorder*, const std::string& step) {
        if (step == "Update") engine->Destroy(row[10]->GetSceneObject());
    };
    Frames(1);  // a physics step, the update, the late update
    Calls expected;
    for (const char* phase : {"Physics", "Update", "Late"}) {
        for (int i = 0; i < 12; ++i) {
            if (i == 9 || (i == 10 && std::string(phase) != "Physics")) continue;
            expected.push_back(std::string(1, static_cast<char>('a' + i)) + "." + phase);
            if (i == 1 && std::string(phase) == "Update")
                expected.insert(expected.end(), {"k.Disable", "k.Destroy"});
        }
    }
    EXPECT_EQ(Take(), expected);
}
