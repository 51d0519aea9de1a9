// Two boxes touch for the physics world exactly when Bullet's GJK says they do: the world tells
// boxes that are clearly apart without GJK, and must never tell apart a pair that GJK finds
// touching (nor the other way round). Random pairs of turned boxes, most of them near each other:
// overlapping, grazing, a hair apart and well apart.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/BulletWorld.h"

using namespace Platform::PhysicsDetail;

namespace {

bool GjkTouching(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                 const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r)) return true;
    return r.distance - a.getMargin() - b.getMargin() <= btScalar(1e-4);
}

}  // namespace

TEST(BoxTouch, BoxesTouchExactlyWhenGjkSaysSo) {
    BulletWorld world(nullptr, nullptr);
    btCollisionObject objectA, objectB;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0, 1);
    int touching = 0, apart = 0;
    for (int i = 0; i < 20000; ++i) {
        btBoxShape a(btVector3(0.2f + 3 * unit(random), 0.2f + unit(random), 0.2f + 2 * unit(random)));
        btBoxShape b(btVector3(0.2f + unit(random), 0.2f + 2 * unit(random), 0.2f + unit(random)));
        const btVector3 far(200 * unit(random) - 100, 5 * unit(random), 200 * unit(random) - 100);
        btTransform ta(btQuaternion(btVector3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f),
                                    6.3f * unit(random)),
                       far);
        // B somewhere around A, at a distance from A's centre that makes every kind of pair.
        const btVector3 towards = btVector3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
        const float reach = (i % 4 == 0 ? 1.0f + 0.002f * unit(random) : 0.5f + 1.5f * unit(random)) *
                            (a.getHalfExtentsWithMargin().length() + b.getHalfExtentsWithMargin().length());
        btTransform tb(
            btQuaternion(btVector3(unit(random), unit(random) - 0.5f, unit(random)), 6.3f * unit(random)),
            far + (towards.fuzzyZero() ? btVector3(1, 0, 0) : towards.normalized()) * reach * 0.7f);
        const bool expected = GjkTouching(a, ta, b, tb);
        ASSERT_EQ(world.Touching(&a, ta, &objectA, &b, tb, &objectB), expected) << "pair " << i;
        (expected ? touching : apart)++;
    }
    EXPECT_GT(touching, 2000);
    EXPECT_GT(apart, 2000);
}
