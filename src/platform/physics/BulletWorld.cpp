#include "platform/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>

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

// Bullet's distance of the shapes' cores (GJK), less their margins, within a tenth of a millimetre.
bool ConvexTouching(const btConvexShape* ca, const btTransform& ta, const btConvexShape* cb,
                    const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    if (!btGjkEpaSolver2::Distance(ca, ta, cb, tb, guess, r)) return true;  // cores overlap
    return r.distance - ca->getMargin() - cb->getMargin() <= btScalar(1e-4);
}

// Whole boxes more than a millimetre apart (and more, far from the origin, for the rounding of
// the test). GJK takes boxes with their corners rounded by the margin, which lie inside the whole
// boxes, and its distance is never below the true one: such boxes never touch for it, and need no
// GJK (boxes passing close by the boat's boxes every step, never touching).
bool BoxesApart(const btTransform& ta, const btConvexShape* ca, const btTransform& tb,
                const btConvexShape* cb) {
    const Vector3 axesA[3] = {V(ta.getBasis().getColumn(0)), V(ta.getBasis().getColumn(1)),
                              V(ta.getBasis().getColumn(2))};
    const Vector3 axesB[3] = {V(tb.getBasis().getColumn(0)), V(tb.getBasis().getColumn(1)),
                              V(tb.getBasis().getColumn(2))};
    const Vector3 halfA = V(static_cast<const btBoxShape*>(ca)->getHalfExtentsWithMargin());
    const Vector3 halfB = V(static_cast<const btBoxShape*>(cb)->getHalfExtentsWithMargin());
    const Vector3 pa = V(ta.getOrigin()), pb = V(tb.getOrigin());
    const float scale = std::fabs(pa.x) + std::fabs(pa.y) + std::fabs(pa.z) + std::fabs(pb.x) +
                        std::fabs(pb.y) + std::fabs(pb.z) + halfA.x + halfA.y + halfA.z + halfB.x + halfB.y +
                        halfB.z;
    return ShapeTests::BoxesApart(pa, axesA, halfA, pb, axesB, halfB, 1e-3f + 1e-5f * scale);
}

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

// ---------------------------------------------------------------- the solver

// Rows of fixed joints, contacts and their friction, in their pools' order, in Bullet's default
// mode. A fixed joint's obsolete per-iteration hook is Bullet's empty one, so leaving it out
// changes nothing; other joint kinds keep Bullet's loop, and so does rolling friction.
bool JointSolver::OwnRows(btTypedConstraint** constraints, int numConstraints,
                          const btContactSolverInfo& info) const {
    const bool contacts =
        m_tmpSolverContactConstraintPool.size() != 0 || m_tmpSolverContactFrictionConstraintPool.size() != 0;
    if ((info.m_solverMode & SOLVER_RANDMIZE_ORDER) != 0) return false;
    if (contacts && info.m_solverMode != (SOLVER_USE_WARMSTARTING | SOLVER_SIMD)) return false;
    if (m_tmpSolverContactRollingFrictionConstraintPool.size() != 0) return false;
    if (m_orderNonContactConstraintPool.size() != m_tmpSolverNonContactConstraintPool.size() ||
        m_orderTmpConstraintPool.size() != m_tmpSolverContactConstraintPool.size() ||
        m_orderFrictionConstraintPool.size() != m_tmpSolverContactFrictionConstraintPool.size())
        return false;
    for (int i = 0; i < numConstraints; ++i)
        if (constraints[i]->getConstraintType() != D6_SPRING_2_CONSTRAINT_TYPE) return false;
    return true;
}

namespace {

inline __m128 Load(const btVector3& v) {
    return _mm_loadu_ps(v.m_floats);
}

// The x, y and z of four vectors, each across four lanes (the w's are dropped).
inline void ByComponent(__m128 p, __m128 q, __m128 r, __m128 s, __m128& x, __m128& y, __m128& z) {
    const __m128 lo01 = _mm_unpacklo_ps(p, q), lo23 = _mm_unpacklo_ps(r, s);
    const __m128 hi01 = _mm_unpackhi_ps(p, q), hi23 = _mm_unpackhi_ps(r, s);
    x = _mm_movelh_ps(lo01, lo23);
    y = _mm_movehl_ps(lo23, lo01);
    z = _mm_movelh_ps(hi01, hi23);
}

// Two bodies' pairs of one component as one register, and back.
inline __m128 LoadPairs(const float* a, const float* b) {
    const __m128 low = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
    return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(b));
}
inline void StorePairs(float* a, float* b, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(a), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(b), v);
}

inline __m128 Select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

}  // namespace

// Bullet's scalar row, lane by lane: every sum and product below is the same IEEE operation on the
// same values as one of the scalar row's, in the same order, so the bits are the same. The four dot
// products lie side by side in one register's lanes, each still (x + y) + z.
template <JointSolver::Lanes kind>
inline btScalar JointSolver::SolveRow(Row& r, __m128& vx, __m128& vy, __m128& vz, __m128 lanes) {
    const __m128 dots = _mm_add_ps(_mm_add_ps(_mm_mul_ps(r.x, vx), _mm_mul_ps(r.y, vy)), _mm_mul_ps(r.z, vz));
    // Lanes 0 and 2: body A's linear plus angular part, and body B's.
    const __m128 sums = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
    const btScalar deltaVelA = _mm_cvtss_f32(sums);
    const btScalar deltaVelB = _mm_cvtss_f32(_mm_movehl_ps(sums, sums));

    btScalar deltaImpulse = r.rhs - r.applied * r.cfm;
    deltaImpulse -= deltaVelA * r.jacDiagInv;
    deltaImpulse -= deltaVelB * r.jacDiagInv;
    const btScalar sum = r.applied + deltaImpulse;
    if (sum < r.lower) {
        deltaImpulse = r.lower - r.applied;
        r.applied = r.lower;
    } else if (sum > r.upper) {
        deltaImpulse = r.upper - r.applied;
        r.applied = r.upper;
    } else {
        r.applied = sum;
    }
    const __m128 d = _mm_set1_ps(deltaImpulse);
    const __m128 cx = _mm_mul_ps(_mm_mul_ps(r.firstX, d), r.secondX);
    const __m128 cy = _mm_mul_ps(_mm_mul_ps(r.firstY, d), r.secondY);
    const __m128 cz = _mm_mul_ps(_mm_mul_ps(r.firstZ, d), r.secondZ);
    if constexpr (kind == Lanes::Both) {
        vx = _mm_add_ps(vx, cx);
        vy = _mm_add_ps(vy, cy);
        vz = _mm_add_ps(vz, cz);
    } else if constexpr (kind == Lanes::Masked) {
        vx = Select(lanes, _mm_add_ps(vx, cx), vx);
        vy = Select(lanes, _mm_add_ps(vy, cy), vy);
        vz = Select(lanes, _mm_add_ps(vz, cz), vz);
    } else {
        // One body in both halves: A's change first, then B's, both halves left alike.
        const __m128 sx = _mm_add_ps(_mm_add_ps(vx, cx), _mm_movehl_ps(cx, cx));
        const __m128 sy = _mm_add_ps(_mm_add_ps(vy, cy), _mm_movehl_ps(cy, cy));
        const __m128 sz = _mm_add_ps(_mm_add_ps(vz, cz), _mm_movehl_ps(cz, cz));
        vx = _mm_movelh_ps(sx, sx);
        vy = _mm_movelh_ps(sy, sy);
        vz = _mm_movelh_ps(sz, sz);
    }
    const btScalar change = btScalar(double(deltaImpulse) * r.inverseJacDiagInv);
    return change * change;
}

// One of Bullet's iterations over the rows: `everyRow` when no row stops before the last iteration.
template <bool everyRow>
btScalar JointSolver::Sweep(int iteration) {
    btScalar residual = 0;
    for (const Run& run : runs_) {
        Body& a = bodies_[size_t(run.a)];
        Body& b = bodies_[size_t(run.b)];
        __m128 vx = LoadPairs(a.x, b.x), vy = LoadPairs(a.y, b.y), vz = LoadPairs(a.z, b.z);
        auto rows = [&]<Lanes kind, bool mayBeFriction>() {
            for (int j = run.begin; j < run.end; ++j) {
                Row& r = rows_[size_t(j)];
                if (!everyRow && iteration >= r.iterations) continue;
                if (mayBeFriction && r.contact >= 0) {
                    // Bounded by its contact's impulse in this iteration; none: not solved.
                    const btScalar total = rows_[size_t(r.contact)].applied;
                    if (!(total > btScalar(0))) continue;
                    r.lower = -(r.friction * total);
                    r.upper = r.friction * total;
                }
                residual = btMax(residual, SolveRow<kind>(r, vx, vy, vz, run.lanes));
            }
        };
        if (run.both && !run.friction)
            rows.template operator()<Lanes::Both, false>();
        else if (run.both)
            rows.template operator()<Lanes::Both, true>();
        else if (run.same && a.moves)
            rows.template operator()<Lanes::Same, true>();
        else
            rows.template operator()<Lanes::Masked, true>();
        StorePairs(a.x, b.x, vx);
        StorePairs(a.y, b.y, vy);
        StorePairs(a.z, b.z, vz);
    }
    return residual;
}

btScalar JointSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                        btPersistentManifold** manifolds, int numManifolds,
                                                        btTypedConstraint** constraints, int numConstraints,
                                                        const btContactSolverInfo& info,
                                                        btIDebugDraw* debugDrawer) {
    if (!OwnRows(constraints, numConstraints, info))
        return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // The split impulse's passes change the push velocities alone, which the rows never read.
    solveGroupCacheFriendlySplitImpulseIterations(bodies, numBodies, manifolds, numManifolds, constraints,
                                                  numConstraints, info, debugDrawer);

    bodies_.clear();
    bodyOf_.assign(size_t(m_tmpSolverBodyPool.size()), -1);
    auto bodyIndex = [this](int id) {
        int& local = bodyOf_[size_t(id)];
        if (local < 0) {
            btSolverBody& s = m_tmpSolverBodyPool[id];
            local = int(bodies_.size());
            const btVector3& linear = s.internalGetDeltaLinearVelocity();
            const btVector3& angular = s.internalGetDeltaAngularVelocity();
            bodies_.push_back({{linear.x(), angular.x()},
                               {linear.y(), angular.y()},
                               {linear.z(), angular.z()},
                               &s,
                               Load(s.m_linearFactor),
                               Load(s.internalGetAngularFactor()),
                               s.m_originalBody != nullptr});
        }
        return local;
    };
    const int joints = m_tmpSolverNonContactConstraintPool.size();
    const int contacts = m_tmpSolverContactConstraintPool.size();
    const int n = joints + contacts + m_tmpSolverContactFrictionConstraintPool.size();
    const int maxIterations = std::max(m_maxOverrideNumSolverIterations, info.m_numIterations);
    bool everyRow = true;
    rows_.resize(size_t(n));
    contactOf_.resize(size_t(contacts));
    // The rows in Bullet's order: joints, contacts, friction, each in its pool's order.
    auto source = [&](int j) -> btSolverConstraint& {
        if (j < joints) return m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (j < joints + contacts)
            return m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j - joints]];
        return m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j - joints - contacts]];
    };
    for (int j = 0; j < n; ++j) {
        // Joint rows are solved in the iterations they ask for, contacts and friction in Bullet's
        // number of iterations; a contact has no upper limit.
        btSolverConstraint& c = source(j);
        const btSolverBody& sa = m_tmpSolverBodyPool[c.m_solverBodyIdA];
        const btSolverBody& sb = m_tmpSolverBodyPool[c.m_solverBodyIdB];
        Row& r = rows_[size_t(j)];
        r.a = bodyIndex(c.m_solverBodyIdA);
        r.b = bodyIndex(c.m_solverBodyIdB);
        const Body& a = bodies_[size_t(r.a)];
        const Body& b = bodies_[size_t(r.b)];
        ByComponent(Load(c.m_contactNormal1), Load(c.m_relpos1CrossNormal), Load(c.m_contactNormal2),
                    Load(c.m_relpos2CrossNormal), r.x, r.y, r.z);
        ByComponent(_mm_mul_ps(Load(c.m_contactNormal1), Load(sa.internalGetInvMass())), a.angularFactor,
                    _mm_mul_ps(Load(c.m_contactNormal2), Load(sb.internalGetInvMass())), b.angularFactor,
                    r.firstX, r.firstY, r.firstZ);
        ByComponent(a.linearFactor, Load(c.m_angularComponentA), b.linearFactor, Load(c.m_angularComponentB),
                    r.secondX, r.secondY, r.secondZ);
        r.rhs = c.m_rhs;
        r.cfm = c.m_cfm;
        r.jacDiagInv = c.m_jacDiagABInv;
        r.lower = c.m_lowerLimit;
        r.upper = j < joints || j >= joints + contacts ? c.m_upperLimit : SIMD_INFINITY;
        r.applied = c.m_appliedImpulse;
        r.inverseJacDiagInv = 1. / c.m_jacDiagABInv;
        r.iterations = j < joints ? c.m_overrideNumSolverIterations : info.m_numIterations;
        r.contact = -1;
        r.friction = c.m_friction;
        r.source = &c;
        if (j >= joints && j < joints + contacts)
            contactOf_[size_t(m_orderTmpConstraintPool[j - joints])] = j;
        everyRow = everyRow && r.iterations >= maxIterations;
    }
    for (int j = joints + contacts; j < n; ++j)
        rows_[size_t(j)].contact = contactOf_[size_t(rows_[size_t(j)].source->m_frictionIndex)];

    // Runs of consecutive rows between the same two bodies (a joint's rows): their velocity changes
    // stay in registers through the run, stored back at its end.
    runs_.clear();
    for (int j = 0; j < n; ++j) {
        const Row& r = rows_[size_t(j)];
        const bool friction = r.contact >= 0;
        if (runs_.empty() || runs_.back().a != r.a || runs_.back().b != r.b ||
            runs_.back().friction != friction) {
            const bool aMoves = bodies_[size_t(r.a)].moves, bMoves = bodies_[size_t(r.b)].moves;
            const __m128 lanes =
                _mm_castsi128_ps(_mm_set_epi32(-int(bMoves), -int(bMoves), -int(aMoves), -int(aMoves)));
            runs_.push_back({j, j, r.a, r.b, lanes, aMoves && bMoves && r.a != r.b, r.a == r.b, friction});
        }
        runs_.back().end = j + 1;
    }

    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        const btScalar residual = everyRow ? Sweep<true>(iteration) : Sweep<false>(iteration);
        m_leastSquaresResidual = residual;
        if (residual <= info.m_leastSquaresResidualThreshold || iteration >= maxIterations - 1) {
            m_analyticsData.m_numSolverCalls++;
            m_analyticsData.m_numIterationsUsed = iteration + 1;
            m_analyticsData.m_islandId = numBodies > 0 ? bodies[0]->getCompanionId() : -2;
            m_analyticsData.m_numBodies = numBodies;
            m_analyticsData.m_numContactManifolds = numManifolds;
            m_analyticsData.m_remainingLeastSquaresResidual = residual;
            break;
        }
    }

    for (const Row& r : rows_) {
        r.source->m_appliedImpulse = r.applied;
        if (r.contact >= 0) r.source->m_lowerLimit = r.lower, r.source->m_upperLimit = r.upper;
    }
    for (const Body& b : bodies_) {
        if (!b.moves) continue;
        btVector3& linear = b.body->internalGetDeltaLinearVelocity();
        btVector3& angular = b.body->internalGetDeltaAngularVelocity();
        // x, y and z only: Bullet's sums leave w alone.
        linear.m_floats[0] = b.x[0], linear.m_floats[1] = b.y[0], linear.m_floats[2] = b.z[0];
        angular.m_floats[0] = b.x[1], angular.m_floats[1] = b.y[1], angular.m_floats[2] = b.z[1];
    }
    return 0;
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
        if (typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE && BoxesApart(ta, ca, tb, cb)) {
            assert(!ConvexTouching(ca, ta, cb, tb) && "boxes told apart are apart for GJK too");
            return false;
        }
        return ConvexTouching(ca, ta, cb, tb);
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
