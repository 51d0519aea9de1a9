#include "platform/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

#include "platform/physics/ShapeTests.h"

namespace Platform::PhysicsDetail {

namespace {

// Collects whether the closest points of a pair touch.
struct TouchResult final : btManifoldResult {
    bool touching = false;
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {
        m_closestPointDistanceThreshold = 0;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= btScalar(1e-4)) touching = true;
    }
};

void GatedNearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto& gated = static_cast<BulletWorld::Dispatcher&>(d);
    if (!gated.gate(gated.context, pair)) {
        // A pair that collided before it was gated must not leave its old contacts to the solver.
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

}  // namespace

// ---------------------------------------------------------------- the cut-down dynamics world

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isActive()) updateSingleAabb(m_nonStaticRigidBodies[i]);
}

// Bullet's island search, without its two walks over every object of the world each step
// (thousands of fish): the same unions, in the same order, over the dynamic objects only. What the
// walks give the others (island -1, companion -2, hit fraction 1) they keep from when they were
// added (see Settle), and get back after each solve, the only thing that changes it.
void DynamicsWorld::calculateSimulationIslands() {
    dynamicObjects_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject())
            dynamicObjects_.push_back(m_nonStaticRigidBodies[i]);
    // Islands are numbered in the order of the world's objects.
    std::sort(dynamicObjects_.begin(), dynamicObjects_.end(),
              [](const btCollisionObject* a, const btCollisionObject* b) {
                  return a->getWorldArrayIndex() < b->getWorldArrayIndex();
              });
    const int n = int(dynamicObjects_.size());
    for (int i = 0; i < n; ++i) {
        dynamicObjects_[size_t(i)]->setIslandTag(i);
        dynamicObjects_[size_t(i)]->setCompanionId(-1);
        dynamicObjects_[size_t(i)]->setHitFraction(1);
    }
    btSimulationIslandManager* islands = getSimulationIslandManager();
    islands->initUnionFind(n);
    islands->findUnions(getDispatcher(), this);
    btUnionFind& unions = islands->getUnionFind();
    auto unite = [&unions](const btCollisionObject* a, const btCollisionObject* b) {
        if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
            unions.unite(a->getIslandTag(), b->getIslandTag());
    };
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
        unite(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
    for (int i = 0; i < m_constraints.size(); ++i)
        if (m_constraints[i]->isEnabled())
            unite(&m_constraints[i]->getRigidBodyA(), &m_constraints[i]->getRigidBodyB());
    for (int i = 0; i < n; ++i) {
        btCollisionObject* o = dynamicObjects_[size_t(i)];
        o->setIslandTag(unions.find(i));
        unions.getElement(i).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
    }
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    // The solver marks the kinematic bodies it took part of.
    btDispatcher* d = getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        Settle(m->getBody0());
        Settle(m->getBody1());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        Settle(&m_constraints[i]->getRigidBodyA());
        Settle(&m_constraints[i]->getRigidBodyB());
    }
}

void DynamicsWorld::Settle(const btCollisionObject* o) {
    if (!o->isStaticOrKinematicObject()) return;
    auto* object = const_cast<btCollisionObject*>(o);
    object->setIslandTag(-1);
    object->setCompanionId(-2);
    object->setHitFraction(1);
}

// ---------------------------------------------------------------- the world

// Which broadphase pairs exist at all: contact pairs where a dynamic body takes part and the two do
// not belong to the same body. Everything else (static against static, kinematic fish against
// kinematic fish) never reaches Bullet's pair cache. Trigger volumes are not in the Bullet world.
bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const int body0 = p0->m_collisionFilterMask, body1 = p1->m_collisionFilterMask;
    if (body0 != 0 && body0 == body1) return false;
    return ((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & kProxyDynamic) != 0;
}

BulletWorld::BulletWorld(PairGate gate, void* context) {
    dispatcher.gate = gate;
    dispatcher.context = context;
    world.getPairCache()->setOverlapFilterCallback(&filter_);
    dispatcher.setNearCallback(&GatedNearCallback);
    // Objects that are not simulated (triggers, static colliders, characters) are placed by the
    // physics world, which refreshes their boxes itself; Bullet refreshes only active bodies.
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = 20;
    // Broadphase boxes are kept this much larger than the shapes (fat boxes), so an object moving a
    // little each step (a swimming fish) is re-sorted into the tree only every few steps. Pairs
    // found through the margin are dropped by the exact tests.
    gDbvtMargin = btScalar(0.5);
}

bool BulletWorld::Touching(const btCollisionShape* sa, const btTransform& ta, const btCollisionObject* coA,
                           const btCollisionShape* sb, const btTransform& tb, const btCollisionObject* coB) {
    const int typeA = sa->getShapeType(), typeB = sb->getShapeType();
    if (typeA == EMPTY_SHAPE_PROXYTYPE || typeB == EMPTY_SHAPE_PROXYTYPE) return false;
    // The common trigger cases by hand: a sphere against a sphere, a capsule or a box.
    if (typeB == SPHERE_SHAPE_PROXYTYPE && (typeA == CAPSULE_SHAPE_PROXYTYPE || typeA == BOX_SHAPE_PROXYTYPE))
        return Touching(sb, tb, coB, sa, ta, coA);
    if (typeA == SPHERE_SHAPE_PROXYTYPE) {
        const Vector3 centre = V(ta.getOrigin());
        const float radius = static_cast<const btSphereShape*>(sa)->getRadius();
        if (typeB == SPHERE_SHAPE_PROXYTYPE)
            return ShapeTests::SphereSphere(centre, radius, V(tb.getOrigin()),
                                            static_cast<const btSphereShape*>(sb)->getRadius());
        if (typeB == CAPSULE_SHAPE_PROXYTYPE) {
            auto* cap = static_cast<const btCapsuleShape*>(sb);
            const btVector3 axis = tb.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight();
            return ShapeTests::SphereCapsule(centre, radius, V(tb.getOrigin() - axis),
                                             V(tb.getOrigin() + axis), cap->getRadius());
        }
        if (typeB == BOX_SHAPE_PROXYTYPE)
            return ShapeTests::SphereBox(centre, radius, V(tb.getOrigin()), Q(tb.getRotation()),
                                         V(static_cast<const btBoxShape*>(sb)->getHalfExtentsWithMargin()));
    }
    if (sa->isConvex() && sb->isConvex()) {
        auto* ca = static_cast<const btConvexShape*>(sa);
        auto* cb = static_cast<const btConvexShape*>(sb);
        btGjkEpaSolver2::sResults r;
        btVector3 guess = tb.getOrigin() - ta.getOrigin();
        if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
        if (!btGjkEpaSolver2::Distance(ca, ta, cb, tb, guess, r)) return true;  // cores overlap
        return r.distance - ca->getMargin() - cb->getMargin() <= btScalar(1e-4);
    }
    if (sa->isConcave() && sb->isConcave()) return false;
    // The algorithms may read the objects' poses rather than the wrappers', so the objects get the
    // shapes' poses for the test, and their own back after it: a body's object holds the body's
    // pose, not that of a part of it away from its origin.
    auto* objectA = const_cast<btCollisionObject*>(coA);
    auto* objectB = const_cast<btCollisionObject*>(coB);
    const btTransform poseA = objectA->getWorldTransform(), poseB = objectB->getWorldTransform();
    objectA->setWorldTransform(ta);
    objectB->setWorldTransform(tb);
    btCollisionObjectWrapper wa(nullptr, sa, coA, ta, -1, -1);
    btCollisionObjectWrapper wb(nullptr, sb, coB, tb, -1, -1);
    bool touching = false;
    if (btCollisionAlgorithm* algo =
            dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS)) {
        TouchResult result(&wa, &wb);
        algo->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
        algo->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algo);
        touching = result.touching;
    }
    objectA->setWorldTransform(poseA);
    objectB->setWorldTransform(poseB);
    return touching;
}

}  // namespace Platform::PhysicsDetail
