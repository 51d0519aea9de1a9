#pragma once
// The Bullet side of the physics world: Bullet's objects, cut down to what the world needs, and
// the conversions between its types and ours. Included by the physics folder's sources only
// (nothing outside platform/physics sees a Bullet header).
//
// What is cut: the pair filter keeps only contact pairs where a dynamic body takes part; the
// dynamics world refreshes the boxes of active (dynamic) bodies only and runs its island search
// over the dynamic bodies alone, with the same unions and numbering as Bullet's own over all
// objects; the solver iterates a group of fixed joints (and its contacts) in a loop of its own. The
// simulation is the same bit for bit.
#include <btBulletDynamicsCommon.h>
#include <xmmintrin.h>

#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace Platform::PhysicsDetail {

inline btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 V(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion Q(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(Vector3 p, Quaternion q) {
    return btTransform(Bt(q), Bt(p));
}

// The world's own pair rules replace Bullet's group and mask filtering, so a proxy's two filter
// words carry what the rules need without a look at the object behind it: the group says whether
// it is a dynamic body, the mask holds the serial of the body the object belongs to (0: none).
inline constexpr int kProxyDynamic = 1;

// Two of Bullet's per-step passes over every object of the world, cut down. Kinematic bodies are
// given their velocities before each step and kept asleep, so the pass deriving them from the last
// step's motion would find nothing to do. And nothing but dynamic bodies is ever active (everything
// else is added asleep and flagged static or kinematic, which contacts do not wake), so the boxes
// to refresh each step are theirs alone.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void saveKinematicState(btScalar) override {}
    void updateAabbs() override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& info) override;
    // What Bullet's island search gives an object that is not simulated (see Settle's callers).
    static void Settle(const btCollisionObject* o);

private:
    std::vector<btCollisionObject*> dynamicObjects_;
};

// Bullet's sequential impulse solver. A group whose joint rows all come from fixed joints (the
// towed containers' chain; with the contacts and their friction when it touches something) is
// iterated here: the same rows in the same order (joints, then contacts, then friction), each
// solved with the same arithmetic as Bullet's scalar row, the friction's limits taken from its
// contact's impulse as Bullet takes them, and the same end test, on copies of the rows and of the
// bodies' velocity changes made once per group (written back after the last iteration) in place of
// Bullet's walks over its pools in every iteration. Any other group (other joints, rolling
// friction), or a solver mode other than Bullet's default, goes to Bullet's own iterations.
class JointSolver final : public btSequentialImpulseConstraintSolver {
protected:
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info,
                                               btIDebugDraw* debugDrawer) override;

private:
    bool OwnRows(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) const;
    // A solver body's velocity changes, x, y and z each a pair of linear and angular, so that two
    // bodies' pairs make one register of a row's lanes (see Row).
    struct Body {
        alignas(16) float x[2], y[2], z[2];
        btSolverBody* body;
        __m128 linearFactor, angularFactor;
        bool moves;  // Bullet changes only bodies with an original body
    };
    // A row, in the pool's order, its vectors by component across four lanes: body A's linear and
    // angular part, then body B's. The dot products' factors are the normals and the crosses; the
    // velocity change of a lane is (first * impulse) * second, which is Bullet's (normal times
    // inverse mass, times impulse) times linear factor for a linear lane and its angular component
    // times (impulse times angular factor) for an angular one, each product the same IEEE operation
    // on the same two values.
    struct Row {
        __m128 x, y, z;
        __m128 firstX, firstY, firstZ;
        __m128 secondX, secondY, secondZ;
        btScalar rhs, cfm, jacDiagInv, lower, upper, applied;
        double inverseJacDiagInv;  // what Bullet's row works its residual out with
        int a, b;
        int iterations;  // it is solved in iterations below this
        int contact;     // friction: the row of its contact (whose impulse sets its limits); else -1
        btScalar friction;
        btSolverConstraint* source;
    };
    // Rows [begin, end) between bodies a and b; `lanes`: the lanes of the bodies that move (all
    // bits set in the lanes of a body that moves), and whether a and b are one body.
    struct Run {
        int begin, end, a, b;
        __m128 lanes;
        bool both, same, friction;
    };
    // How a run's rows change its lanes: plain sums (both bodies move), sums in the moving bodies'
    // lanes only, or one body's (its change from the row's A side, then from its B side).
    enum class Lanes { Both, Masked, Same };
    template <Lanes kind>
    static btScalar SolveRow(Row& r, __m128& vx, __m128& vy, __m128& vz, __m128 lanes);
    template <bool everyRow>
    btScalar Sweep(int iteration);

    std::vector<Body> bodies_;
    std::vector<Run> runs_;
    std::vector<int> bodyOf_;     // solver body id to the index in bodies_
    std::vector<int> contactOf_;  // contact pool index to the index of its row in rows_
    std::vector<Row> rows_;
};

class BulletWorld {
public:
    // Asked for every broadphase pair before its contacts are computed; false drops the pair and
    // any contacts it kept from earlier steps.
    using PairGate = bool (*)(void* context, btBroadphasePair& pair);
    BulletWorld(PairGate gate, void* context);
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Whether two shapes at these poses overlap or touch. `coA` and `coB` are objects the shapes may
    // be tested as (their poses are borrowed for the test and given back).
    bool Touching(const btCollisionShape* sa, const btTransform& ta, const btCollisionObject* coA,
                  const btCollisionShape* sb, const btTransform& tb, const btCollisionObject* coB);

    struct Dispatcher final : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        PairGate gate = nullptr;
        void* context = nullptr;
    };
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    JointSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;

private:
    struct PairFilter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    PairFilter filter_;
};

}  // namespace Platform::PhysicsDetail
