/*
 * Exercises ObjectPool, which hands out scene objects by id and takes them back when they are
 * deactivated. MakePool builds a pool from definitions; the tests then call the static GetObject
 * and PoolObject, which act on the one registered pool, and look at waiting counts, parents and
 * log lines. The PoolObjectDeactivationCaller on a pooled object holds a flag that is set while
 * the object is handed out and cleared once it is filed. Filing happens at once but reparenting
 * only after a delay, which is why some tests run frames.
 */
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"
#include "utils/ObjectPool.h"
#include "utils/PoolObjectDeactivationCaller.h"

using namespace Platform;
using CorvaleResources::CorvaleUtils::ObjectPool;
using CorvaleResources::CorvaleUtils::PoolObjectDeactivationCaller;

namespace {

class ObjectPoolTest : public Testing::EngineFixture {
protected:
    // A pool at (5, 0, 0) made from definitions (id, template, qty), created when activated.
    ObjectPool* MakePool(std::vector<std::tuple<std::string, std::string, int>> defs,
                         const std::string& name = "Pool") {
        SceneObject* o = Create(name);
        o->GetTransform()->SetPosition({5, 0, 0});
        // The definitions must be filled in before activation, because that is when the pool reads
        // them and makes its waiting objects.
        o->SetActive(false);
        auto* pool = o->AddComponent<ObjectPool>();
        for (auto& [id, tmpl, qty] : defs) {
            ObjectPool::ObjectDefinition d;
            d.id = id;
            d.go.tmpl = Assets::LoadTemplate(tmpl);
            d.qty = qty;
            pool->objects.push_back(d);
        }
        o->SetActive(true);
        // If another pool is already registered, activation has destroyed this object, and the
        // returned pointer must not be used.
        return pool;
    }
    static bool IsChildOf(SceneObject* o, ObjectPool* pool) {
        return o->GetTransform()->Parent() == pool->GetTransform();
    }
};

}  // namespace

TEST_F(ObjectPoolTest, MadeAheadHandedOutInOrderThenMadeAndCounted) {
    ObjectPool* pool = MakePool({{"ball", "PoolBall", 3}});
    ASSERT_EQ(ObjectPool::Instance(), pool);
    const auto& kids = pool->GetTransform()->Children();
    ASSERT_EQ(kids.size(), 3u);
    std::vector<SceneObject*> made;
    // The order of the children is recorded here because the hand-outs below are expected to
    // follow it.
    for (Transform* t : kids) {
        SceneObject* o = t->GetSceneObject();
        EXPECT_EQ(o->Name(), "ball");
        EXPECT_FALSE(o->ActiveSelf());
        ASSERT_NE(o->GetComponent<PoolObjectDeactivationCaller>(), nullptr);
        EXPECT_FALSE(o->GetComponent<PoolObjectDeactivationCaller>()->activated);
        made.push_back(o);
    }

    for (int i = 0; i < 3; ++i) {
        SceneObject* o = ObjectPool::GetObject("ball", {1, 2, 3}, Quaternion::Euler(0, 90, 0));
        EXPECT_EQ(o, made[static_cast<size_t>(i)]) << "the longest-waiting first";
        EXPECT_TRUE(o->ActiveInHierarchy());
        EXPECT_TRUE(IsChildOf(o, pool)) << "taken from the list, it stays under the pool";
        EXPECT_NEAR(o->GetTransform()->Position().x, 1, 1e-5);
        EXPECT_TRUE(o->GetComponent<PoolObjectDeactivationCaller>()->activated);
    }
    // Three hand-outs have emptied the list, so the fourth is instantiated from the template. Only
    // such late instances are counted; the three made ahead are not, hence the count of 1.
    SceneObject* extra = ObjectPool::GetObject("ball", {0, 0, 9});
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Name(), "ball");
    EXPECT_EQ(extra->GetTransform()->Parent(), nullptr) << "made during play: outside the pool";
    EXPECT_EQ(pool->Definition("ball")->instantiations, 1);
    EXPECT_TRUE(extra->GetComponent<PoolObjectDeactivationCaller>()->activated);
}

TEST_F(ObjectPoolTest, ActivateFalseAppliesToWaitingObjectsOnly) {
    // A quantity of 0 makes the first request instantiate from the template, while "ball" has one
    // object waiting. This separates the two ways an object can be handed out.
    MakePool({{"ball", "PoolBall", 1}, {"dormant", "PoolDormant", 0}, {"awake", "PoolBall", 0}});
    SceneObject* waiting = ObjectPool::GetObject("ball", {}, Quaternion::Identity(), false);
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->ActiveSelf());
    SceneObject* fresh = ObjectPool::GetObject("awake", {}, Quaternion::Identity(), false);
    EXPECT_TRUE(fresh->ActiveSelf()) << "a new instance is as active as its template";
    // Asking for an active object does not wake this one: the argument is not applied to a new
    // instance, which starts inactive like its template.
    SceneObject* dormant = ObjectPool::GetObject("dormant", {}, Quaternion::Identity(), true);
    EXPECT_FALSE(dormant->ActiveSelf());
}

TEST_F(ObjectPoolTest, UnknownIdsLogTheErrorAndGiveNothing) {
    MakePool({{"ball", "PoolBall", 1}});
    // Counted after the pool has made its waiting object, so any later difference would come from
    // the failed requests.
    size_t objects = engine->ObjectCount();
    Testing::LogCapture log;
    EXPECT_EQ(ObjectPool::GetObject("crate", {}), nullptr);
    EXPECT_EQ(ObjectPool::GetObject("", {}), nullptr);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0],
              std::make_pair(LogLevel::Error, std::string("There is not an Object of name crate in pool.")));
    EXPECT_EQ(log.lines[1].second, "There is not an Object of name <empty> in pool.");
    EXPECT_EQ(engine->ObjectCount(), objects) << "nothing is made";
}

TEST_F(ObjectPoolTest, DeactivationFilesAtOnceAndReparentsAfterTheDelay) {
    // With nothing made ahead, both objects start outside the pool, so the later change of parent
    // can be seen.
    ObjectPool* pool = MakePool({{"ball", "PoolBall", 0}});
    SceneObject* a = ObjectPool::GetObject("ball", {2, 0, 7});
    SceneObject* b = ObjectPool::GetObject("ball", {3, 0, 7});
    ASSERT_EQ(pool->Definition("ball")->instantiations, 2);
    a->SetActive(false);
    EXPECT_EQ(pool->WaitingCount("ball"), 1) << "filed at once";
    EXPECT_FALSE(a->GetComponent<PoolObjectDeactivationCaller>()->activated);
    b->SetActive(false);
    Frames(3);  // 0.05 s
    EXPECT_FALSE(IsChildOf(a, pool));
    // Taken out again within the delay: still put under the pool when the delay ends.
    EXPECT_EQ(ObjectPool::GetObject("ball", {4, 0, 7}), a);
    Frames(4);  // past 0.1 s
    EXPECT_TRUE(IsChildOf(a, pool));
    EXPECT_TRUE(IsChildOf(b, pool));
    // The pool stands at x = 5, so keeping the local position instead would put b at x = 8.
    EXPECT_NEAR(b->GetTransform()->Position().x, 3, 1e-5) << "the world position is kept";
    // Only b is left waiting: a was taken out again, and its reparenting did not file it a second
    // time.
    EXPECT_EQ(pool->WaitingCount("ball"), 1);
}

TEST_F(ObjectPoolTest, FilingRulesForStrangersRepeatsAndTheDestroyed) {
    ObjectPool* pool = MakePool({{"ball", "PoolBall", 0}});
    // A name that is no id gets a list of its own, and later hand-outs reuse it.
    SceneObject* stranger = Create("lamp");
    ObjectPool::PoolObject(stranger);
    EXPECT_FALSE(stranger->ActiveSelf());
    EXPECT_EQ(pool->WaitingCount("lamp"), 1);
    EXPECT_EQ(ObjectPool::GetObject("lamp", {}), stranger);
    // ...but an empty list of no id has no template to make one from.
    Testing::LogCapture log;
    EXPECT_EQ(ObjectPool::GetObject("lamp", {}), nullptr);
    EXPECT_TRUE(log.Contains("There is not an Object of name lamp in pool.")) << log.All();

    // PoolObject on an object still handed out files it once, not once more through its deactivation.
    SceneObject* ball = ObjectPool::GetObject("ball", {});
    // PoolObject deactivates the object, and deactivation by itself also files a handed-out
    // object, so the two paths must not both add it.
    ObjectPool::PoolObject(ball);
    EXPECT_EQ(pool->WaitingCount("ball"), 1);
    ObjectPool::PoolObject(ball);
    EXPECT_EQ(pool->WaitingCount("ball"), 1) << "an object is in its list at most once";

    // A handed-out object destroyed instead of deactivated is not filed.
    SceneObject* gone = ObjectPool::GetObject("ball", {});
    EXPECT_EQ(gone, ball);
    engine->Destroy(gone);
    // The hand-out emptied the list and the destruction added nothing to it.
    EXPECT_EQ(pool->WaitingCount("ball"), 0);
    // About 0.17 s, longer than the 0.1 s reparenting delay, with the object already destroyed.
    Frames(10);

    // With the pool's object inactive an object is only deactivated.
    SceneObject* c = ObjectPool::GetObject("ball", {});
    // The pool's object goes inactive before c does, so c's deactivation finds no active pool to
    // file it.
    pool->GetSceneObject()->SetActive(false);
    c->SetActive(false);
    EXPECT_EQ(pool->WaitingCount("ball"), 0);
}

TEST_F(ObjectPoolTest, OnePoolAtATimeAndTheCountLineAtDestruction) {
    // Both requests for "a" have to instantiate, while the one for "b" takes the object made
    // ahead. That gives a = 2 and b = 0 in the line logged at destruction.
    ObjectPool* first = MakePool({{"a", "PoolBall", 0}, {"b", "PoolBall", 1}});
    ObjectPool::GetObject("a", {});
    ObjectPool::GetObject("a", {});
    ObjectPool::GetObject("b", {});
    Testing::LogCapture log;
    ObjectPool* second = MakePool({{"c", "PoolBall", 2}}, "Second");
    (void)second;
    EXPECT_EQ(engine->FindObject("Second"), nullptr) << "the second pool destroys its own object";
    EXPECT_EQ(ObjectPool::Instance(), first);
    EXPECT_TRUE(log.lines.empty()) << log.All();

    engine->Destroy(first->GetSceneObject());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              std::make_pair(LogLevel::Info, std::string("[ObjectPool] Instantiations: a = 2, b = 0")));
    EXPECT_EQ(ObjectPool::Instance(), nullptr) << "a destroyed pool counts as none";
    EXPECT_EQ(ObjectPool::GetObject("a", {}), nullptr);

    // The next pool registers itself; a repeated id stops the definitions there.
    ObjectPool* next = MakePool({{"x", "PoolBall", 1}, {"x", "PoolBall", 1}, {"y", "PoolBall", 1}}, "Next");
    EXPECT_EQ(ObjectPool::Instance(), next);
    EXPECT_EQ(next->GetTransform()->Children().size(), 1u);
    EXPECT_EQ(next->Definition("y"), nullptr);
    EXPECT_TRUE(log.Contains("defined twice")) << log.All();
}
