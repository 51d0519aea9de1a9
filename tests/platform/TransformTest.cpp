#include <gtest/gtest.h>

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
