#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class Transforms : public Testing::EngineFixture {
protected:
    Transform* Node(const std::string& name, Transform* parent, Vector3 local) {
        Transform* t = Create(name)->GetTransform();
        if (parent) t->SetParent(parent, false);
        t->SetLocalPosition(local);
        return t;
    }
};

class Counter final : public TransformWatcher {
public:
    int calls = 0;
    void LocalValuesChanged(Transform&) override { ++calls; }
};

}  // namespace

// A parent moved many times while nobody reads its children skips walking them; whatever is read
// afterwards, at any depth and after any edit of the hierarchy, is current.
TEST_F(Transforms, WorldValuesStayCurrentWhenChildrenAreReadRarely) {
    Transform* root = Node("Root", nullptr, {0, 0, 0});
    Transform* child = Node("Child", root, {0, 0, 1});
    Transform* grandchild = Node("Grandchild", child, {1, 0, 0});
    for (int i = 1; i <= 5; ++i) root->SetPosition({float(i), 0, 0});
    EXPECT_EQ(grandchild->Position(), Vector3(6, 0, 1));
    root->SetPosition({10, 0, 0});  // the grandchild was read: the walk is needed again
    EXPECT_EQ(child->Position(), Vector3(10, 0, 1));
    EXPECT_EQ(grandchild->Position(), Vector3(11, 0, 1));

    // A child read only through its own child, then its parent moved.
    child->SetLocalPosition({0, 0, 2});
    EXPECT_EQ(grandchild->Position(), Vector3(11, 0, 2));
    root->SetPosition({20, 0, 0});
    EXPECT_EQ(grandchild->Position(), Vector3(21, 0, 2));

    // A clean object joins a parent whose children were all dirty.
    Transform* late = Node("Late", nullptr, {5, 5, 5});
    EXPECT_EQ(late->Position(), Vector3(5, 5, 5));
    root->SetPosition({30, 0, 0});
    late->SetParent(root, false);
    root->SetPosition({40, 0, 0});
    EXPECT_EQ(late->Position(), Vector3(45, 5, 5));
    EXPECT_EQ(grandchild->Position(), Vector3(41, 0, 2));
}

// A watcher hears edits of the transform's own local values and parent, not moves of its parents.
TEST_F(Transforms, WatcherHearsOwnEditsOnly) {
    Transform* root = Node("Root", nullptr, {0, 0, 0});
    Transform* child = Node("Child", root, {0, 0, 1});
    Counter counter;
    child->SetWatcher(&counter);
    root->SetPosition({1, 0, 0});
    root->SetLocalScale({2, 2, 2});
    EXPECT_EQ(counter.calls, 0);
    child->SetLocalPosition({0, 0, 2});
    child->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    child->SetLocalScale({1, 2, 1});
    child->SetPosition({0, 0, 0});
    EXPECT_EQ(counter.calls, 4);
    child->SetParent(nullptr, false);
    EXPECT_GE(counter.calls, 5);
    child->SetWatcher(nullptr);
    child->SetLocalPosition({0, 0, 3});
    EXPECT_GE(counter.calls, 5);
}

// A transform that set only its own position, rotation or scale works out that world value
// alone, keeping the others: after any run of edits, moves of ancestors, new parents and reads,
// every world value must be the bits the parent chain gives, worked out in full.
TEST_F(Transforms, KeptWorldValuesAreThoseTheChainGives) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f), factor(0.5f, 2.0f),
        angle(-180.0f, 180.0f);
    std::vector<Transform*> nodes;
    for (int i = 0; i < 12; ++i)
        nodes.push_back(Node("Node " + std::to_string(i), i == 0 ? nullptr : nodes[random() % i],
                             {coordinate(random), coordinate(random), coordinate(random)}));
    // The world values from the local ones, up the chain, with the scalar operators.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::function<Pose(const Transform*)> chain = [&](const Transform* t) {
        if (!t->Parent()) return Pose{t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
        const Pose p = chain(t->Parent());
        return Pose{p.position + p.rotation * Vector3::Scale(p.scale, t->LocalPosition()),
                    p.rotation * t->LocalRotation(), Vector3::Scale(p.scale, t->LocalScale())};
    };
    auto bits = [](const auto& v) {
        std::array<uint32_t, sizeof v / 4> out;
        std::memcpy(out.data(), &v, sizeof v);
        return out;
    };
    for (int step = 0; step < 4000; ++step) {
        Transform* t = nodes[random() % nodes.size()];
        const Vector3 v{coordinate(random), coordinate(random), coordinate(random)};
        switch (random() % 10) {
            case 0:
                t->SetLocalPosition(v);
                break;
            case 1:
                t->SetPosition(v);
                break;
            case 2:
                t->SetLocalRotation(Quaternion::Euler(angle(random), angle(random), angle(random)));
                break;
            case 3:
                t->SetRotation(Quaternion::Euler(angle(random), angle(random), angle(random)));
                break;
            case 4:
                t->SetLocalScale({factor(random), factor(random), factor(random)});
                break;
            case 5:
                t->SetPositionAndRotation(v, Quaternion::Euler(0, angle(random), 0));
                break;
            case 7: {
                // The physics' set that works the position out at once: what it gives back, and
                // what is read later, are the chain's bits, and the stamp moves as a read's would.
                const uint64_t before = t->WorldStamp();
                const Vector3 got = t->SetPositionAndRead(v);
                ASSERT_EQ(bits(got), bits(chain(t).position)) << "step " << step;
                ASSERT_EQ(bits(got), bits(t->Position())) << "step " << step;
                ASSERT_NE(t->WorldStamp(), before) << "step " << step;
                break;
            }
            case 6: {
                Transform* parent = nodes[random() % nodes.size()];
                t->SetParent(parent == t || parent->IsChildOf(t) ? nullptr : parent, random() % 2 == 0);
                break;
            }
            default: {
                // Reads, the way bodies, renderers and paths read: some nodes, in any order.
                for (int i = 0; i < 3; ++i) {
                    const Transform* r = nodes[random() % nodes.size()];
                    const Pose want = chain(r);
                    ASSERT_EQ(bits(r->Position()), bits(want.position)) << "step " << step;
                    ASSERT_EQ(bits(r->Rotation()), bits(want.rotation)) << "step " << step;
                    ASSERT_EQ(bits(r->LossyScale()), bits(want.scale)) << "step " << step;
                }
            }
        }
    }
    for (const Transform* r : nodes) {
        const Pose want = chain(r);
        EXPECT_EQ(bits(r->Position()), bits(want.position));
        EXPECT_EQ(bits(r->Rotation()), bits(want.rotation));
        EXPECT_EQ(bits(r->LossyScale()), bits(want.scale));
    }
}
