/*
 * Covers the small helper functions on vectors, strings, collections, layer masks and lists, and
 * then the helpers that need a running engine. The value tests call a function and compare its
 * result, with random ones repeated often enough to meet each possible value. The transform tests
 * start routines on an owning component and advance the engine frame by frame, comparing positions
 * at known game times. The constraint test does the same with a target that moves between frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <set>
#include <vector>

#include "platform/core/PositionConstraint.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"
#include "utils/ICollectionExtensions.h"
#include "utils/IListExtensions.h"
#include "utils/LayerMaskExtensions.h"
#include "utils/PositionConstraintExtensions.h"
#include "utils/StringExtensions.h"
#include "utils/TransformExtensions.h"
#include "utils/Vector2Extensions.h"
#include "utils/Vector2IntExtensions.h"
#include "utils/Vector3Extensions.h"

using namespace Platform;

TEST(ValueExtensions, QuadraticRootsAndVectorConversions) {
    // The coefficients stand for x² - 3x + 2, with roots (3 ± 1) / 2; the larger root comes first,
    // in x.
    Vector2 r = Vector2Extensions::QuadraticFormula({1, -3, 2});
    EXPECT_FLOAT_EQ(r.x, 2);
    EXPECT_FLOAT_EQ(r.y, 1);
    // x² + 1 has the discriminant -4 and no real root, which is reported as NaN in both parts, not
    // as an error.
    Vector2 none = Vector2Extensions::QuadraticFormula({1, 0, 1});
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y));
    // The plane's y becomes the world's z and the height is 0; ToVector2XZ goes the other way and
    // drops the height.
    EXPECT_EQ(Vector2Extensions::FromPlaneToVector3({2, 3}), Vector3(2, 0, 3));
    EXPECT_EQ(Vector3Extensions::ToVector2XZ({1, 2, 3}), Vector2(1, 3));
    EXPECT_EQ(Vector3Extensions::Clamp({-5, 0.5f, 9}, {0, 0, 0}, {1, 1, 1}), Vector3(0, 0.5f, 1));
}

TEST(ValueExtensions, RandomRangesKeepTheirEnds) {
    // A fixed seed makes the draws repeatable, so the exact set comparisons below cannot fail now
    // and then by bad luck.
    Random::Seed(7);
    std::set<int> without, with;
    for (int i = 0; i < 400; ++i) {
        without.insert(Vector2IntExtensions::RandomFloatMinMax({2, 5}, false));
        with.insert(Vector2IntExtensions::RandomFloatMinMax({2, 5}, true));
        float f = Vector2Extensions::RandomFloatMinMax({-1, 1});
        EXPECT_TRUE(f >= -1 && f <= 1);
        Vector3 v = Vector3Extensions::RandomVector3({0, 10, 20}, {1, 11, 21});
        EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 10 && v.y <= 11 && v.z >= 20 && v.z <= 21);
    }
    // The flag decides whether the upper end, 5, can be drawn; the lower end, 2, belongs to the
    // range in both cases.
    EXPECT_EQ(without, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(with, (std::set<int>{2, 3, 4, 5}));
}

TEST(ValueExtensions, StringCollectionAndLayerTests) {
    struct Case {
        const char *a, *b;
        bool contains;
    };
    // The test is on characters, not on substrings: order does not matter ("cab"), nor does the
    // number of repeats ("aa" with one a in "abc"). An empty second string is contained, and case
    // counts.
    for (const Case& c : {Case{"abc", "cab", true}, Case{"abc", "aa", true}, Case{"abc", "abd", false},
                          Case{"abc", "", true}, Case{"abc", "A", false}})
        EXPECT_EQ(StringExtensions::ContainsExt(c.a, c.b), c.contains) << c.a << " / " << c.b;
    EXPECT_FALSE(StringExtensions::HasCharacter(std::string_view("   ")));
    EXPECT_FALSE(StringExtensions::HasCharacter(std::string_view("")));
    // The cast selects the form that takes a pointer, where null counts as having no characters.
    EXPECT_FALSE(StringExtensions::HasCharacter(static_cast<const std::string*>(nullptr)));
    // Spaces alone count as blank; a tab is already a character.
    EXPECT_TRUE(StringExtensions::HasCharacter(std::string_view("\t")));

    std::vector<int> empty, one{1};
    EXPECT_FALSE(ICollectionExtensions::IsValidAndNotEmpty<std::vector<int>>(nullptr));
    EXPECT_TRUE(ICollectionExtensions::IsInvalid(&empty));
    EXPECT_TRUE(ICollectionExtensions::IsValidAndNotEmpty(&one));
    EXPECT_FALSE(ICollectionExtensions::IsInvalid(&one));

    LayerMask mask = LayerMask::Of({0, 3});
    EXPECT_TRUE(LayerMaskExtensions::Contains(mask, 3));
    // Layer numbers wrap at 32: 35 is 32 + 3, so it finds layer 3 and is not rejected as out of
    // range.
    EXPECT_TRUE(LayerMaskExtensions::Contains(mask, 35));
    EXPECT_FALSE(LayerMaskExtensions::Contains(mask, 4));
}

TEST(ValueExtensions, ShuffleKeepsEveryElement) {
    std::vector<int> list{1, 2, 3, 4, 5};
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 50; ++i) {
        IListExtensions::Shuffle(list);
        // Comparing as multisets ignores the order but would notice a lost or doubled element.
        EXPECT_EQ(std::multiset<int>(list.begin(), list.end()), (std::multiset<int>{1, 2, 3, 4, 5}));
        orders.insert(list);
    }
    // Five elements have 120 orders, so 50 shuffles that really reorder give far more than five
    // different ones; the low bound leaves room for chance.
    EXPECT_GT(orders.size(), 5u) << "it does reorder";
    std::vector<int> single{9};
    IListExtensions::Shuffle(single);
    EXPECT_EQ(single, std::vector<int>{9});
}

namespace {
class TransformExtensionsTest : public Testing::EngineFixture {};
}  // namespace

TEST_F(TransformExtensionsTest, SmoothMovementEasesAndLandsExactly) {
    // 1/64 s frames keep the clock exact: 32 frames are half a second.
    engine.reset();
    EngineOptions o;
    o.headless = true;
    o.frameDelta = 1.0f / 64;
    engine = std::make_unique<Engine>(o);
    SceneObject* mover = Create("Mover");
    SceneObject* owner = Create("Owner");
    // The owner is a different object from the mover: a routine need not run on what it moves.
    auto* host = owner->AddComponent<PositionConstraint>();  // any component can own the routine
    Frames(1);
    const float t0 = Time::GameTime();
    host->StartRoutine(TransformExtensions::SmoothMovement(mover->GetTransform(), {10, 0, 0}, 2));
    EXPECT_FLOAT_EQ(mover->GetTransform()->Position().x, 0) << "the first step stays at the start";
    // Runs frames until the given time after the start, so calls must come in ascending order:
    // time cannot go back, and for a moment already past it returns the present position.
    auto xAt = [&](float seconds) {
        while (Time::GameTime() < t0 + seconds) Frames(1);
        return mover->GetTransform()->Position().x;
    };
    // The easing is 3t² - 2t³: at a quarter of the time that is 0.1875 - 0.03125 = 5/32 of the
    // way, where a linear move would be at 8/32.
    EXPECT_NEAR(xAt(0.5f), 10 * 5.0f / 32, 1e-4);
    EXPECT_NEAR(xAt(1.0f), 5, 1e-4);
    // Compared without tolerance: the last step must put the object on the target itself, not on a
    // rounded interpolation.
    EXPECT_EQ(xAt(2.0f), 10.0f) << "exactly on the target when the time is up";

    // Scale and rotation; a duration of 0 sets the target in the first step.
    host->StartRoutine(TransformExtensions::SmoothLocalScale(mover->GetTransform(), {2, 2, 2}, 0));
    EXPECT_EQ(mover->GetTransform()->LocalScale(), Vector3(2, 2, 2));
    Quaternion turn = Quaternion::Euler(0, 90, 0);
    host->StartRoutine(
        TransformExtensions::SmoothMovementAndRotation(mover->GetTransform(), {0, 0, 0}, turn, 1));
    // 70 frames of 1/64 s are 1.09 s, enough for the one-second move to finish.
    Frames(70);
    EXPECT_LT(Quaternion::Angle(mover->GetTransform()->Rotation(), turn), 1e-3f);
    EXPECT_EQ(mover->GetTransform()->Position(), Vector3(0, 0, 0));
}

TEST_F(TransformExtensionsTest, ConstraintFollowsItsSourceWithTheOffset) {
    SceneObject* target = Create("Target");
    target->GetTransform()->SetPosition({4, 0, 0});
    SceneObject* follower = Create("Follower");
    auto* c = follower->AddComponent<PositionConstraint>();
    ConstraintSource other;
    other.weight = 0.5f;
    // Two sources without a transform: SetConstraint fills the first slot and does not append, so
    // the count stays at two.
    c->AddSource(ConstraintSource{});
    c->AddSource(other);
    PositionConstraintExtensions::SetConstraint(c, target->GetTransform(), {0, 1, 0});
    EXPECT_TRUE(c->constraintActive);
    ASSERT_EQ(c->SourceCount(), 2);
    EXPECT_EQ(c->GetSource(1).weight, 0.5f) << "further sources stay";
    Frames(1);
    EXPECT_EQ(follower->GetTransform()->Position(), Vector3(4, 1, 0))
        << "a source without a transform does not count";
    target->GetTransform()->SetPosition({6, 0, 0});
    Frames(1);
    EXPECT_EQ(follower->GetTransform()->Position(), Vector3(6, 1, 0));

    PositionConstraintExtensions::ClearConstraint(c);
    EXPECT_EQ(c->SourceCount(), 0);
    EXPECT_TRUE(c->constraintActive) << "cleared, not switched off";
    // With no sources left the follower must stay where it was, although the constraint is still
    // active and the old target moves on.
    target->GetTransform()->SetPosition({9, 0, 0});
    Frames(1);
    EXPECT_EQ(follower->GetTransform()->Position(), Vector3(6, 1, 0));
}
