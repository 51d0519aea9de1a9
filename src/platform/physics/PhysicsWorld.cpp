#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/CacheHint.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerEventSender.h"

namespace Platform {

// ================================================================ entries and filters

namespace PhysicsDetail {

inline btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct BodyEntry;
struct ColliderEntry;

// One tracked object: a rigid body (with the colliders on its object as parts) or one collider of
// its own (a trigger, a collider without a body on its object, a character controller). Each has a
// Bullet collision object; all but trigger volumes are in the Bullet world while built.
struct PhysObject {
    // What every step reads first (bodies keep this at their front; see BodyEntry).
    std::vector<ColliderEntry*> parts;  // a body's colliders
    bool inWorld = false;  // in the Bullet world (trigger volumes never are: see TriggerPass)
    bool built = false;    // made from its components' fields and tracked
    bool dirty = false;
    // Filter data, set when built (changes rebuild it).
    bool trigger = false;
    bool dynamic = false;
    bool character = false;
    bool reports = false;  // belongs to a body or is a character: can make trigger pairs
    std::unique_ptr<btCollisionObject> co;      // a btRigidBody for bodies
    std::unique_ptr<btCompoundShape> compound;  // bodies with several parts or an offset part
    BodyEntry* body = nullptr;                  // set for a body's object
    ColliderEntry* single = nullptr;            // set for a collider's own object
    const BodyEntry* attached = nullptr;  // the body it belongs to
    SceneObject* sceneObject = nullptr;   // whose layer filters it

    ColliderEntry* const* CollidersBegin() const { return single ? &single : parts.data(); }
    size_t ColliderCount() const { return single ? 1 : parts.size(); }
};

struct ListenerSlot {
    ObjectId id;
    Component* component;
    ITriggerListener* listener;
    // Set when the listener is a TriggerEventSender. A sender in a collider's list was enabled
    // and heard something when the list was built, and being disabled (which being destroyed or
    // its object deactivated includes) marks the list out of date at once: so while the list is
    // current the sender is alive and is read without a look at the object table.
    TriggerEventSender* sender;
};

enum : uint8_t { kShapeOther = 0, kShapeSphere, kShapeCapsule, kShapeBox };
enum : uint8_t { kRecordTrigger = 1, kRecordReports = 2 };

// What the trigger pass reads of every collider each step, in world space as last placed: 32
// bytes, so that the records of a level's colliders stay in cache through the pass. Kept in one
// array (by collider index) so the pass runs over it instead of chasing Bullet objects; what it
// reads only for pairs whose boxes meet is kept apart (TriggerShape, TriggerBox, generations).
struct alignas(32) TriggerRecord {
    Vector3 min, max;    // the collider's box
    int bodySerial = 0;  // the body it belongs to, 0: none
    uint8_t layer = 32;  // its object's layer; 32: outside 0..31
    uint8_t shape = kShapeOther;
    uint8_t flags = 0;
    bool active = false;
};
struct TriggerShape {
    Vector3 a, b;  // sphere: centre a; capsule: segment a..b; box: centre a
    float radius = 0;
};
// The rest of a box's shape.
struct TriggerBox {
    Quaternion rot;
    Vector3 half;  // half sizes
};

// As with bodies, what the step's passes use comes first.
struct ColliderEntry {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool alive = false;
    bool trigger = false;      // as last built
    bool upright = false;      // character controllers: never tilted
    bool homeDirty = false;    // own homes: mirrors own->dirty, so the sync passes skip a load
    bool poseOnly = false;     // a built trigger volume: its pose lives here only (not in Bullet)
    uint8_t layer = 32;        // its object's layer as last seen (see RefreshLayers)
    // The shape's world-scaled numbers, for the trigger pass's own tests.
    uint8_t kind = 0;          // kShape...
    int upAxis = 1;
    int child = -1;            // index in the home's compound; -1 when the shape is the home's own
    PhysObject* home = nullptr;
    Transform* transform = nullptr;  // the collider's (fixed for a component's life)
    // A trigger volume that rides on a body: on the body's own object, or on a child of it whose
    // local values have not changed since it started riding. The body's pass places it from the
    // body's pose and its Placement (see Ride), so the step reads neither its transform nor this
    // entry; `pos` and `rot` below are left as they were until it stops riding.
    BodyEntry* ridesOn = nullptr;
    float radius = 0, halfHeight = 0;
    Vector3 half;
    Vector3 centerScaled;      // the centre offset with the world scale applied (object axes)
    // Pose of the collider's transform when last placed (own homes only; see OwnShapePose).
    Vector3 pos;
    Quaternion rot;
    Vector3 scale{1, 1, 1};
    const Transform* parentSeen = nullptr;

    Collider* collider = nullptr;
    SceneObject* object = nullptr;   // the collider's (fixed for a component's life)
    int ownSlot = -1;                // place in the world's list of colliders standing alone
    std::unique_ptr<PhysObject> own;  // the home when the collider stands alone
    std::unique_ptr<btTriangleMesh> mesh;      // declared first: the shape refers to it
    std::unique_ptr<btCollisionShape> shape;
    bool shapeDirty = true;
    bool builtForDynamic = false;
    // The ITriggerListener components of the collider's object that may hear something (senders
    // that hear nothing are left out), in component order; rebuilt when what the world knows of
    // who hears this collider is unknown (Impl::hearing).
    std::vector<ListenerSlot> listeners;
};

// What a body's pass needs to write the record of one of the body's colliders (a part, or a
// trigger volume riding on it: see ColliderEntry::ridesOn), copied from the collider's entry when
// the body is built or the volume starts riding. Kept with the body, in the order the pass takes
// them, so that moving a body reads none of its colliders' entries.
struct Placement {
    uint32_t index = 0;  // the collider's, and its record's
    uint8_t kind = kShapeOther;
    uint8_t upAxis = 1;
    bool onChild = false;  // a rider on a child of the body, placed through its local values
    float radius = 0, halfHeight = 0;
    Vector3 half;
    Vector3 center;  // the entry's centerScaled
    Vector3 localPos;
    Quaternion localRot;
    ColliderEntry* entry = nullptr;
};

// The fields every step reads or writes come first, in the order the passes use them: with
// thousands of bodies each line of an entry is a miss in every pass.
struct BodyEntry {
    PhysObject obj;
    Transform* transform = nullptr;
    bool hasMovePos = false, hasMoveRot = false;
    bool kinematicMoving = false;  // a move set a velocity that the next step must clear
    bool hasTarget = false;        // a move is under way in this step (it ends at movePos / moveRot)
    bool turnedThisStep = false;   // the step's move included a rotation
    bool restoreVelocity = false, restoreAngular = false;
    bool bulletBehind = false;  // kinematic: Bullet's copy differs from the pose and velocities below
    bool fatValid = false;
    Vector3 movePos;  // with its flag, so that a move touches one line
    Quaternion moveRot;
    Vector3 syncedPos;
    Quaternion syncedRot;
    Vector3 syncedScale{1, 1, 1};
    // Kinematic bodies: their pose and the velocities of this step's move. Bullet's copy is
    // brought up to date (BringBulletUpToDate) only when Bullet is about to read it: a contact pair
    // with a dynamic body, a ray or sweep that reaches the body, a joint. A fish swimming in open
    // water then costs Bullet's body nothing in a step.
    Vector3 posePos;
    Quaternion poseRot;
    Vector3 linear, angular;
    // Kinematic bodies: the box last given to the broadphase, larger than the shapes so that a
    // body moving a little each step is given a new one only every few steps (see PlaceBodyBox).
    Vector3 fatMin, fatMax;
    // The parts' placements (in the order of obj.parts, as last built), then the riders'.
    std::vector<Placement> placements;
    uint32_t partPlacements = 0;
    // Read when built or when a move needs Bullet.
    RigidBody* body = nullptr;
    int serial = 0;  // names the body in proxy filter words
    btRigidBody* rb = nullptr;  // obj.co
    btVector3 savedVelocity{0, 0, 0}, savedAngular{0, 0, 0};
    btVector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};

    btTransform Pose() const { return btTransform(Bt(poseRot), Bt(posePos)); }
};

struct JointEntry {
    FixedJoint* joint = nullptr;
    std::unique_ptr<btFixedConstraint> constraint;
    BodyEntry* a = nullptr;
    BodyEntry* b = nullptr;  // nullptr: held to the world
    bool dirty = true;
};

}  // namespace PhysicsDetail

using namespace PhysicsDetail;

namespace {

PhysicsWorld* gCurrent = nullptr;

btTransform Pose(Vector3 p, Quaternion q) { return btTransform(Bt(q), Bt(p)); }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// Vector3::Min and Max without the library calls of fmin and fmax, for boxes written every step
// (the same for finite values; the trigger pass takes boxes with a NaN as far off).
Vector3 Lo(Vector3 a, Vector3 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z}; }
Vector3 Hi(Vector3 a, Vector3 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z}; }

PhysObject* HomeOf(const btCollisionObject* co) { return static_cast<PhysObject*>(co->getUserPointer()); }

// This class's own pair rules replace Bullet's group and mask filtering (see PairFilter and the
// query callbacks), so a proxy's two filter words carry what the rule needs without a look at the
// object behind it: the group says whether it is a dynamic body, the mask holds the serial of the
// body the object belongs to (0: none).
constexpr int kProxyDynamic = 1;
PhysObject* HomeOf(const btBroadphaseProxy* p) {
    return HomeOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Bullet's copy of a kinematic body's pose and velocities, as the body has them now.
void BringBulletUpToDate(BodyEntry* b) {
    if (!b || !b->bulletBehind) return;
    b->bulletBehind = false;
    const btTransform pose = b->Pose();
    b->rb->setWorldTransform(pose);
    b->rb->setInterpolationWorldTransform(pose);
    b->rb->setLinearVelocity(Bt(b->linear));
    b->rb->setAngularVelocity(Bt(b->angular));
}
void BringBulletUpToDate(const btBroadphaseProxy* p) {
    if (PhysObject* o = HomeOf(p)) BringBulletUpToDate(o->body);
}
// Where a body is: kinematic bodies keep it themselves, Bullet moves dynamic ones.
btTransform BodyPose(const BodyEntry* b) {
    return b->obj.dynamic ? b->rb->getWorldTransform() : b->Pose();
}

// Which broadphase pairs exist at all: contact pairs where a dynamic body takes part and the two
// do not belong to the same body. Everything else (static against static, kinematic fish against
// kinematic fish) never reaches the pair cache. Trigger volumes are not in the Bullet world.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        int body0 = p0->m_collisionFilterMask, body1 = p1->m_collisionFilterMask;
        if (body0 != 0 && body0 == body1) return false;
        return ((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & kProxyDynamic) != 0;
    }
};

struct TouchResult final : btManifoldResult {
    bool touching = false;
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {
        m_closestPointDistanceThreshold = 0;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= btScalar(1e-4)) touching = true;
    }
};

// Two of Bullet's per-step passes over every object of the world, cut down to what this class
// needs. Kinematic bodies are given their velocities before each step (PrepareMove) and kept
// asleep, so the pass deriving them from the last step's motion would find nothing to do. And
// nothing but dynamic bodies is ever active (everything else is added asleep and flagged static or
// kinematic, which contacts do not wake), so the boxes to refresh each step are theirs alone.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void saveKinematicState(btScalar) override {}
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->isActive()) updateSingleAabb(m_nonStaticRigidBodies[i]);
    }

    // Bullet's island search, without its two walks over every object of the world each step
    // (thousands of fish): the same unions, in the same order, over the dynamic objects only. What
    // the walks give the others (island -1, companion -2, hit fraction 1) they keep from when they
    // were added (see Settle), and get back after each solve, the only thing that changes it.
    void calculateSimulationIslands() override {
        dynamicObjects.resize(0);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject()) dynamicObjects.push_back(m_nonStaticRigidBodies[i]);
        // Islands are numbered in the order of the world's objects.
        std::sort(dynamicObjects.begin(), dynamicObjects.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        const int n = int(dynamicObjects.size());
        for (int i = 0; i < n; ++i) {
            dynamicObjects[size_t(i)]->setIslandTag(i);
            dynamicObjects[size_t(i)]->setCompanionId(-1);
            dynamicObjects[size_t(i)]->setHitFraction(1);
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
            if (m_constraints[i]->isEnabled()) unite(&m_constraints[i]->getRigidBodyA(), &m_constraints[i]->getRigidBodyB());
        for (int i = 0; i < n; ++i) {
            btCollisionObject* o = dynamicObjects[size_t(i)];
            o->setIslandTag(unions.find(i));
            unions.getElement(i).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
        }
    }
    void solveConstraints(btContactSolverInfo& info) override {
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
    // What Bullet's island search gives an object that is not simulated.
    static void Settle(const btCollisionObject* o) {
        if (!o->isStaticOrKinematicObject()) return;
        auto* object = const_cast<btCollisionObject*>(o);
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        object->setHitFraction(1);
    }
    std::vector<btCollisionObject*> dynamicObjects;
};

bool IsConcave(const btCollisionShape* s) { return s->isConcave(); }

// Frozen axes of a body as Bullet factors (1 free, 0 frozen).
void Factors(RigidBodyConstraints c, btVector3& linear, btVector3& angular) {
    using C = RigidBodyConstraints;
    linear = btVector3(c.Has(C::FreezePositionX) ? 0 : 1, c.Has(C::FreezePositionY) ? 0 : 1,
                       c.Has(C::FreezePositionZ) ? 0 : 1);
    angular = btVector3(c.Has(C::FreezeRotationX) ? 0 : 1, c.Has(C::FreezeRotationY) ? 0 : 1,
                        c.Has(C::FreezeRotationZ) ? 0 : 1);
}

}  // namespace

struct PhysicsWorld::Impl final : TransformWatcher {
    // Touching trigger pairs, sorted by key. `sides` bit 0: the lower-indexed collider is a trigger
    // (its object hears), bit 1: the higher one is.
    struct Touch {
        uint64_t key;
        uint32_t genLow, genHigh;
        uint8_t sides;
        bool announced;  // its enter was delivered (pairs found this step wait for their event)
    };
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        uint8_t sides;
        uint32_t low, genLow, high, genHigh;
        uint32_t at;  // index in `touching` when made (enter and stay)
    };

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape emptyShape;
    Vector3 gravity{0, -9.81f, 0};
    uint32_t ignoreLayers[32] = {};

    std::vector<std::unique_ptr<ColliderEntry>> colliders;  // by index; slots are reused
    std::vector<uint32_t> freeSlots;
    std::vector<std::unique_ptr<BodyEntry>> bodies;         // in the order they joined
    std::vector<std::unique_ptr<JointEntry>> joints;
    std::vector<PhysObject*> dirty;
    // Built colliders standing alone, triggers and others apart: the step's passes over them skip
    // the thousands of body parts and, before the step, the triggers.
    std::vector<ColliderEntry*> ownTriggers, ownSolids;
    bool jointsDirty = false;
    int liveColliders = 0;
    int nextBodySerial = 1;
    int triggerObjects = 0;  // own homes in the world that are triggers

    std::vector<Touch> touching, scratch;
    std::vector<Event> events;
    // What delivery needs of each collider, by index, kept apart from the entries so that a
    // step's events read small arrays instead of thousands of entries: the kinds of event (bit
    // 1 << EventKind, as TriggerEventSender's kHears bits) that some listener on the collider's
    // object may hear, kHearingUnknown until its listener list is built and again whenever that
    // may have changed (a byte each: the array stays in cache between steps); and the collider,
    // which the other side hears about.
    static constexpr uint8_t kHearingUnknown = 0x0F;
    static constexpr uint8_t kHearingAll = TriggerEventSender::kHearsEnter | TriggerEventSender::kHearsStay |
                                           TriggerEventSender::kHearsExit;
    std::vector<uint8_t> hearing;
    std::vector<Collider*> colliderAt;  // nullptr: no collider in the slot
    uint64_t listenerChangesSeen = 0;  // ITriggerListener::Changes() when `hearing` was last trusted
    uint64_t removals = 0;           // colliders that have left the world
    std::vector<TriggerRecord> records;  // by collider index
    // By collider index too: the collider's generation when its record was written, the shapes,
    // and (as far as boxes were written) the rest of the shapes of boxes.
    std::vector<uint32_t> recordGenerations;
    std::vector<TriggerShape> recordShapes;
    std::vector<TriggerBox> recordBoxes;
    bool touchingEdited = false;         // pairs were removed since the last diff

    // The pair search is carried from step to step, as Verlet lists are. Each record keeps an
    // enlarged box: its box when last looked at, stretched ahead by about kStepsAhead steps of its
    // movement and widened a little all round. Candidates are the pairs whose enlarged boxes meet
    // over x and z (levels are flat; y is left to the exact test), whose classes pair (a record's
    // layer with its two flags; see ClassesPair) and which are of different bodies. They are kept
    // in key order and each gets the exact test (boxes, then shapes) every step, so the touching
    // pairs come out in key order. A record is looked at again only when its box has left its
    // enlarged box or it was written anew (another generation, flags, layer, shape or body,
    // activated or deactivated): it loses its candidates and finds new ones on a grid of the
    // enlarged boxes kept from step to step. A record covering more than kMaxCells cells is kept
    // off the grid: the others test it directly, and it tests every record. Layer rules changing,
    // or many more records than the grid was made for, drop everything and start again.
    static constexpr uint8_t kLayerNone = 32;  // a layer outside 0..31: ignores nothing
    static constexpr long kMaxCells = 1024;
    static constexpr float kStepsAhead = 16;
    struct Span {
        int x0, x1, z0, z1;
        long Cells() const { return (long(x1) - x0 + 1) * (long(z1) - z0 + 1); }
    };
    static constexpr Span kNoCells{0, -1, 0, -1};
    // By record: as last looked at, with the enlarged box instead of the box (inactive until
    // seen active), the generation then, the search that enlarged it and its box's centre then.
    std::vector<TriggerRecord> enlarged;
    std::vector<uint32_t> enlargedGenerations, enlargedAt;
    std::vector<Vector3> enlargedFrom;
    // By record: whether it is looked at again in this step, and if so whether it has been yet.
    enum : uint8_t { kUnchanged = 0, kWaiting, kRefound };
    std::vector<uint8_t> refinding;
    std::vector<uint32_t> refound;  // the records looked at again, in index order
    std::vector<uint64_t> candidates, nextCandidates, newCandidates;  // keys, in order
    // The grid: cells over the records' extent when the kept state was started; a span reaching
    // past it is held to its border cells. Each cell lists its records with their enlarged boxes
    // and classes, so that finding a record's candidates reads the cells alone.
    struct CellItem {
        float x0, z0, x1, z1;  // the enlarged box over x and z
        uint32_t record;
        int bodySerial;
        uint8_t pairClass;
    };
    std::vector<std::vector<CellItem>> cells;
    int gridX0 = 0, gridZ0 = 0, gridX1 = -1, gridZ1 = -1;
    std::vector<uint32_t> largeRecords;
    // Classes, as counted when the kept state was started. A class of many members pairing with
    // no other such class (fish on a layer that ignores itself, say, against a boat's volumes) is
    // kept nowhere: its members test the few they may pair with, which are kept in lists by class
    // and test every record when looked at again (as large records do). The others are on the
    // grid.
    static constexpr int kClasses = (kLayerNone + 1) * 4;
    static constexpr uint32_t kFewMembers = 32;
    enum : uint8_t { kKeptNowhere = 0, kListed, kGridded };
    uint8_t placementOf[kClasses] = {};
    uint32_t membersOf[kClasses] = {};         // active records of the class, kept up to date
    std::vector<uint32_t> listed[kClasses];    // members of listed classes that are not large
    std::vector<uint8_t> listedPartners[kClasses];  // the listed classes each class pairs with
    float cellInv = 1;           // 1 / cell size, chosen when the kept state was started
    uint32_t activeAtStart = 0;  // active records then
    uint32_t searches = 0;
    bool started = false;
    uint32_t ignoreLayersSeen[32] = {};
    std::vector<BodyEntry*> deferredBodies;  // SyncBodiesFromScene's bodies rebuilt before their move
    uint64_t layerEditsSeen = 0;

    explicit Impl(Engine& e) : engine(e) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&NearCallback);
        // Objects that are not simulated (triggers, static colliders, characters) are placed by
        // this class, which refreshes their boxes itself; the world refreshes only active bodies.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(Bt(gravity));
        world.getSolverInfo().m_numIterations = 20;
        // Broadphase boxes are kept this much larger than the shapes, so an object moving a
        // little each step (a swimming fish) is re-sorted into the tree only every few steps.
        // Pairs found through the slack are dropped by the exact box test of the trigger pass.
        gDbvtMargin = btScalar(0.5);
    }

    bool LayersIgnore(const SceneObject* a, const SceneObject* b) const {
        int la = a->Layer(), lb = b->Layer();
        if (la < 0 || la > 31 || lb < 0 || lb > 31) return false;
        return (ignoreLayers[la] >> lb) & 1u;
    }

    // Contact pairs, unless their layers ignore each other.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        BringBulletUpToDate(pair.m_pProxy0);
        BringBulletUpToDate(pair.m_pProxy1);
        const PhysObject* a = HomeOf(pair.m_pProxy0);
        const PhysObject* b = HomeOf(pair.m_pProxy1);
        if (gCurrent && gCurrent->impl_->LayersIgnore(a->sceneObject, b->sceneObject)) {
            // A pair that collided before the layers were told to ignore each other must not
            // leave its old contacts to the solver.
            if (pair.m_algorithm) {
                btManifoldArray manifolds;
                pair.m_algorithm->getAllContactManifolds(manifolds);
                for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    // ---------------------------------------------------------------- shapes

    // The world transform of the shape of a collider standing alone, from its transform's pose.
    static btTransform OwnShapePose(const ColliderEntry* e) {
        return e->upright ? Pose(e->pos + e->centerScaled, Quaternion::Identity())
                          : Pose(e->pos + e->rot * e->centerScaled, e->rot);
    }
    // World transform of a collider's shape.
    btTransform ShapeTransform(const ColliderEntry* e) const {
        if (e->ridesOn) {
            Vector3 centre;
            Quaternion rot;
            RiderShape(e->ridesOn, RiderPlacement(e), centre, rot);
            return Pose(centre, rot);
        }
        if (e->home->single) return OwnShapePose(e);
        const btTransform t = BodyPose(e->home->body);  // a home that is not the collider's own is a body
        if (e->child < 0) return t;
        return t * e->home->compound->getChildTransform(e->child);
    }

    void BuildShape(ColliderEntry* e, Vector3 scale, bool forDynamic) {
        ColliderShape s = e->collider->Shape();
        Vector3 a = Abs(scale);
        e->upright = s.upright;
        e->centerScaled = Vector3::Scale(s.center, scale);
        e->shape.reset();
        e->mesh.reset();
        e->kind = kShapeOther;
        const float tiny = 1e-4f;
        switch (s.type) {
            case ColliderShape::Type::Box: {
                Vector3 half = Abs(Vector3::Scale(s.size, a)) * 0.5f;
                half = Vector3::Max(half, Vector3(tiny, tiny, tiny));
                e->shape = std::make_unique<btBoxShape>(Bt(half));
                e->kind = kShapeBox;
                e->half = half;
                break;
            }
            case ColliderShape::Type::Sphere: {
                float r = std::fabs(s.radius) * std::max({a.x, a.y, a.z});
                e->shape = std::make_unique<btSphereShape>(std::max(r, tiny));
                e->kind = kShapeSphere;
                e->radius = std::max(r, tiny);
                break;
            }
            case ColliderShape::Type::Capsule: {
                int axis = s.upright ? 1 : std::clamp(s.axis, 0, 2);
                float along = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
                float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
                float r = std::max(std::fabs(s.radius) * across, tiny);
                float cylinder = std::max(0.0f, std::fabs(s.height) * along - 2.0f * r);
                if (axis == 0) e->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                else if (axis == 1) e->shape = std::make_unique<btCapsuleShape>(r, cylinder);
                else e->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                e->kind = kShapeCapsule;
                e->radius = r;
                e->halfHeight = cylinder * 0.5f;
                e->upAxis = axis;
                break;
            }
            case ColliderShape::Type::Mesh:
            case ColliderShape::Type::ConvexMesh: {
                static const std::vector<Vector3> kNoVertices;
                static const std::vector<int> kNoIndices;
                const auto& verts = s.vertices ? *s.vertices : kNoVertices;
                const auto& idx = s.indices ? *s.indices : kNoIndices;
                bool convex = s.type == ColliderShape::Type::ConvexMesh || forDynamic;
                if (convex) {
                    if (verts.empty()) {
                        e->shape = std::make_unique<btEmptyShape>();
                        break;
                    }
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (const Vector3& v : verts) hull->addPoint(Bt(Vector3::Scale(v, scale)), false);
                    hull->recalcLocalAabb();
                    hull->setMargin(0.01f);
                    e->shape = std::move(hull);
                    break;
                }
                auto mesh = std::make_unique<btTriangleMesh>();
                int n = static_cast<int>(verts.size());
                int skipped = 0;
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    int i0 = idx[i], i1 = idx[i + 1], i2 = idx[i + 2];
                    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) {
                        ++skipped;
                        continue;
                    }
                    mesh->addTriangle(Bt(Vector3::Scale(verts[i0], scale)), Bt(Vector3::Scale(verts[i1], scale)),
                                      Bt(Vector3::Scale(verts[i2], scale)));
                }
                if (skipped > 0 || idx.size() % 3 != 0)
                    Log::Warning("MeshCollider on '" + e->collider->GetSceneObject()->Name() +
                                 "': indices that name no vertex, or a count not a multiple of three, were left out");
                if (mesh->getNumTriangles() == 0) {
                    e->shape = std::make_unique<btEmptyShape>();
                    break;
                }
                e->shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                e->mesh = std::move(mesh);
                break;
            }
        }
        e->builtForDynamic = forDynamic;
        e->shapeDirty = false;
    }

    // ---------------------------------------------------------------- homes

    BodyEntry* RegisteredBodyOn(const SceneObject* o) const {
        for (RigidBody* b : o->GetComponents<RigidBody>())
            if (b->entry_) return b->entry_;
        return nullptr;
    }
    BodyEntry* FindAttachedBody(const Collider* c) const {
        for (const Transform* t = c->GetTransform(); t; t = t->Parent())
            if (BodyEntry* b = RegisteredBodyOn(t->GetSceneObject())) return b;
        return nullptr;
    }
    bool ShouldBePart(const Collider* c) const {
        if (c->IsTrigger() || dynamic_cast<const CharacterController*>(c)) return false;
        return RegisteredBodyOn(c->GetSceneObject()) != nullptr;
    }

    void MarkDirty(PhysObject* o) {
        if (o->dirty) return;
        o->dirty = true;
        if (o->single) {
            o->single->homeDirty = true;
            // Its placement may no longer be true: it follows its transform until rebuilt.
            if (o->single->ridesOn) Dismount(o->single);
        }
        dirty.push_back(o);
    }
    void Unmark(PhysObject* o) {
        if (!o->dirty) return;
        o->dirty = false;
        if (o->single) o->single->homeDirty = false;
        std::erase(dirty, o);
    }

    void ListOwn(ColliderEntry* e) {
        auto& list = e->trigger ? ownTriggers : ownSolids;
        e->ownSlot = static_cast<int>(list.size());
        list.push_back(e);
    }
    void UnlistOwn(ColliderEntry* e) {
        if (e->ridesOn) {
            StopRiding(e);
            return;
        }
        if (e->ownSlot < 0) return;
        auto& list = e->own && e->own->trigger ? ownTriggers : ownSolids;
        ColliderEntry* last = list.back();
        list[static_cast<size_t>(e->ownSlot)] = last;
        last->ownSlot = e->ownSlot;
        list.pop_back();
        e->ownSlot = -1;
    }

    // ---------------------------------------------------------------- riders

    // Whether a trigger volume that stands alone, just placed at its transform's pose, may ride on
    // the body it belongs to.
    BodyEntry* RideFor(const ColliderEntry* e) const {
        if (!e->poseOnly || e->homeDirty || e->upright || !e->own->attached) return nullptr;
        auto* b = const_cast<BodyEntry*>(e->own->attached);
        if (!b->obj.inWorld || b->obj.dirty) return nullptr;
        const Transform* t = e->transform;
        return t == b->transform || t->Parent() == b->transform ? b : nullptr;
    }
    static Placement PlacementFor(const ColliderEntry* e) {
        Placement p;
        p.index = e->index;
        p.kind = e->kind;
        p.upAxis = uint8_t(e->upAxis);
        p.radius = e->radius;
        p.halfHeight = e->halfHeight;
        p.half = e->half;
        p.center = e->centerScaled;
        p.entry = const_cast<ColliderEntry*>(e);
        return p;
    }
    void Ride(ColliderEntry* e, BodyEntry* b) {
        UnlistOwn(e);
        e->ridesOn = b;
        Placement p = PlacementFor(e);
        if (e->transform != b->transform) {
            p.localPos = e->transform->LocalPosition();
            p.localRot = e->transform->LocalRotation();
            // At the body's origin and turned with it: placed as if on the body's own object,
            // which gives the same values without the arithmetic.
            p.onChild = !(p.localPos == Vector3::Zero()) || !(p.localRot == Quaternion::Identity());
            e->transform->SetWatcher(this);
        }
        b->placements.push_back(p);
    }
    const Placement& RiderPlacement(const ColliderEntry* e) const {
        const BodyEntry* b = e->ridesOn;
        size_t i = b->partPlacements;
        while (b->placements[i].entry != e) ++i;
        return b->placements[i];
    }
    // The pose of a rider's transform, computed as the transform computes its world values, from
    // the body's.
    static void RiderPose(const BodyEntry* b, const Placement& p, Vector3& pos, Quaternion& rot) {
        if (!p.onChild) {
            pos = b->syncedPos;
            rot = b->syncedRot;
            return;
        }
        pos = b->syncedPos + b->syncedRot * Vector3::Scale(b->syncedScale, p.localPos);
        rot = b->syncedRot * p.localRot;
    }
    // Where a rider's shape is: its centre, from its transform's pose (the same as OwnShapePose; a
    // shape without a centre offset is at the pose itself), and its rotation.
    static void RiderShape(const BodyEntry* b, const Placement& p, Vector3& centre, Quaternion& rot) {
        RiderPose(b, p, centre, rot);
        if (!(p.center == Vector3::Zero())) centre = centre + rot * p.center;
    }
    // Back to the list of colliders that follow their own transforms, with the pose it was last
    // placed at.
    void StopRiding(ColliderEntry* e) {
        BodyEntry* b = e->ridesOn;
        const Placement& p = RiderPlacement(e);
        RiderPose(b, p, e->pos, e->rot);
        b->placements.erase(b->placements.begin() + (&p - b->placements.data()));
        e->ridesOn = nullptr;
        if (Transform* t = e->transform; t->Watcher() == this && !OthersRideWith(t, e)) t->SetWatcher(nullptr);
    }
    bool OthersRideWith(const Transform* t, const ColliderEntry* except) const {
        for (const auto& comp : t->GetSceneObject()->Components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (c->entry_ && c->entry_ != except && c->entry_->ridesOn) return true;
        return false;
    }
    void Dismount(ColliderEntry* e) {
        StopRiding(e);
        ListOwn(e);
    }
    void DismountAll(BodyEntry* b) {
        while (b->placements.size() > b->partPlacements) Dismount(b->placements.back().entry);
    }
    // A rider's transform changed its local values: its riders follow their transform again (the
    // last one to stop unsets the watcher).
    void LocalValuesChanged(Transform& t) override {
        for (const auto& comp : t.GetSceneObject()->Components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (ColliderEntry* e = c->entry_; e && e->ridesOn) Dismount(e);
    }

    // The parts' placements, after the body was built or lost a part.
    void PlaceParts(BodyEntry* b) {
        std::vector<Placement> riders(b->placements.begin() + b->partPlacements, b->placements.end());
        b->placements.clear();
        for (const ColliderEntry* e : b->obj.parts) b->placements.push_back(PlacementFor(e));
        b->partPlacements = uint32_t(b->placements.size());
        b->placements.insert(b->placements.end(), riders.begin(), riders.end());
    }
    // The records of a body's colliders from its pose: parts from where the body is, riders from
    // where its transform is (they differ only inside the step, when riders are not placed).
    void PlaceColliders(BodyEntry* b, bool parts, bool riders) {
        const Placement* p = b->placements.data();
        const Placement* split = p + b->partPlacements;
        const Placement* end = p + b->placements.size();
        if (parts && p != split) {
            const btTransform t = BodyPose(b);
            for (; p != split; ++p)
                WriteRecordPose(*p, p->center == Vector3::Zero() ? t : t * Pose(p->center, Quaternion::Identity()));
        }
        if (!riders) return;
        for (p = split; p != end; ++p) {
            Vector3 centre;
            Quaternion rot;
            RiderShape(b, *p, centre, rot);
            // A sphere needs its centre only (the common rider: a fish's detector).
            if (p->kind == kShapeSphere) WriteSphere(*p, centre);
            else WriteRecordPose(*p, Pose(centre, rot));
        }
    }

    void RemoveFromWorld(PhysObject* o) {
        if (o->body) DismountAll(o->body);
        if (o->built && o->trigger && !o->body) --triggerObjects;
        if (o->single) o->single->poseOnly = false;
        if (o->built && o->single) UnlistOwn(o->single);
        o->built = false;
        if (!o->inWorld) return;
        if (o->body) world.removeRigidBody(o->body->rb);
        else world.removeCollisionObject(o->co.get());
        o->inWorld = false;
    }

    // Takes the collider out of its home (no events).
    void Detach(ColliderEntry* e) {
        records[e->index].active = false;
        if (!e->home) return;
        if (e->own) {
            RemoveFromWorld(e->own.get());
            Unmark(e->own.get());
            e->own.reset();
        } else if (e->home->body) {
            // Out of the Bullet world until rebuilt: its compound still refers to this part's shape.
            RemoveFromWorld(e->home);
            std::erase(e->home->parts, e);
            PlaceParts(e->home->body);
            e->shapeDirty = true;
            MarkDirty(e->home);
        }
        e->home = nullptr;
        e->child = -1;
    }

    // Puts the collider in the home the rules give it now.
    void Attach(ColliderEntry* e) {
        if (ShouldBePart(e->collider)) {
            BodyEntry* b = RegisteredBodyOn(e->collider->GetSceneObject());
            e->home = &b->obj;
            b->obj.parts.push_back(e);
            // Parts are kept in component order, so compound child order is stable.
            auto& comps = b->body->GetSceneObject()->Components();
            auto rank = [&comps](const ColliderEntry* x) {
                for (size_t i = 0; i < comps.size(); ++i)
                    if (comps[i].get() == x->collider) return i;
                return comps.size();
            };
            std::stable_sort(b->obj.parts.begin(), b->obj.parts.end(),
                             [&](const ColliderEntry* x, const ColliderEntry* y) { return rank(x) < rank(y); });
            e->shapeDirty = true;
            MarkDirty(&b->obj);
        } else {
            e->own = std::make_unique<PhysObject>();
            e->own->single = e;
            e->own->co = std::make_unique<btCollisionObject>();
            e->own->co->setUserPointer(e->own.get());
            e->home = e->own.get();
            e->shapeDirty = true;
            MarkDirty(e->home);
        }
    }

    void Rehome(ColliderEntry* e) {
        Detach(e);
        Attach(e);
    }

    // Colliders in the subtree of `o` that stand alone may now belong to another body. `leaving`
    // is a body going away: nothing may compare against it any more. Destroyed components are
    // visited too (they are still registered until their own OnDisable).
    void RefreshAttachments(SceneObject* o, const BodyEntry* leaving) {
        for (const auto& comp : o->Components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            ColliderEntry* e = c ? c->entry_ : nullptr;
            if (!e || !e->own) continue;
            if (leaving && e->own->attached == leaving) {
                e->own->attached = nullptr;
                MarkDirty(e->own.get());
            } else if (!leaving && FindAttachedBody(c) != e->own->attached) {
                MarkDirty(e->own.get());
            }
        }
        for (Transform* child : o->GetTransform()->Children()) RefreshAttachments(child->GetSceneObject(), leaving);
    }

    // ---------------------------------------------------------------- building

    void Rebuild(PhysObject* o) {
        o->dirty = false;
        if (o->single) o->single->homeDirty = false;
        RemoveFromWorld(o);
        if (o->body) RebuildBody(o->body);
        else RebuildOwn(o->single);
    }

    void RebuildOwn(ColliderEntry* e) {
        PhysObject* o = e->own.get();
        Collider* c = e->collider;
        Transform* t = c->GetTransform();
        e->scale = t->LossyScale();
        BuildShape(e, e->scale, false);
        e->trigger = c->IsTrigger();
        e->parentSeen = t->Parent();
        o->trigger = e->trigger;
        o->character = dynamic_cast<CharacterController*>(c) != nullptr;
        o->attached = FindAttachedBody(c);
        o->reports = o->attached != nullptr || o->character;
        o->dynamic = false;
        o->sceneObject = c->GetSceneObject();
        e->layer = LayerIndex(o->sceneObject->Layer());
        btCollisionObject* co = o->co.get();
        co->setCollisionShape(e->shape.get());
        int collisionFlags =
            o->character ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (o->trigger) collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        co->setCollisionFlags(collisionFlags);
        PlaceOwn(e, t->Position(), t->Rotation(), false);
        o->built = true;
        e->poseOnly = o->trigger;
        ListOwn(e);
        if (o->trigger) {
            // Trigger volumes stay out of the Bullet world: rays, sweeps and the solver ignore
            // them anyway, and the trigger pass finds their pairs on its own grid.
            ++triggerObjects;
        } else {
            world.addCollisionObject(co, 0, o->attached ? o->attached->serial : 0);
            DynamicsWorld::Settle(co);
            // Not simulated: the world's own box refresh skips it (this class moves it and refreshes).
            co->forceActivationState(ISLAND_SLEEPING);
            o->inWorld = true;
        }
        UpdateRecord(e);
    }

    void PlaceOwn(ColliderEntry* e, Vector3 pos, Quaternion rot, bool refresh) {
        e->pos = pos;
        e->rot = rot;
        const btTransform tr = OwnShapePose(e);
        if (e->poseOnly) {
            UpdateRecordPose(e, tr);
            return;
        }
        btCollisionObject* co = e->own->co.get();
        co->setWorldTransform(tr);
        co->setInterpolationWorldTransform(tr);
        if (refresh && e->own->inWorld) world.updateSingleAabb(co);
        if (e->own->built) UpdateRecordPose(e, tr);
    }

    // The whole record, when the collider is (re)built.
    void UpdateRecord(ColliderEntry* e) {
        TriggerRecord& r = records[e->index];
        const PhysObject* home = e->home;
        recordGenerations[e->index] = e->generation;
        r.flags = static_cast<uint8_t>((e->trigger ? kRecordTrigger : 0) | (home->reports ? kRecordReports : 0));
        r.bodySerial = home->attached ? home->attached->serial : 0;
        r.layer = e->layer;
        r.shape = e->kind;
        r.active = true;
        UpdateRecordPose(e);
    }

    // The record's box and shape after a move (what else it holds changes only by a rebuild).
    void UpdateRecordPose(ColliderEntry* e) { UpdateRecordPose(e, ShapeTransform(e)); }
    // The same with the shape's world transform at hand (a collider placed on its own).
    void UpdateRecordPose(ColliderEntry* e, const btTransform& t) { WriteRecordPose(PlacementFor(e), t); }
    void WriteSphere(const Placement& e, Vector3 centre) {
        TriggerRecord& r = records[e.index];
        TriggerShape& s = recordShapes[e.index];
        s.a = centre;
        s.radius = e.radius;
        Vector3 ext(e.radius, e.radius, e.radius);
        r.min = centre - ext;
        r.max = centre + ext;
    }
    void WriteRecordPose(const Placement& e, const btTransform& t) {
        TriggerRecord& r = records[e.index];
        TriggerShape& s = recordShapes[e.index];
        btVector3 o = t.getOrigin();
        switch (e.kind) {
            case kShapeSphere: WriteSphere(e, V(o)); return;
            case kShapeCapsule: {
                btVector3 axis = t.getBasis().getColumn(e.upAxis) * e.halfHeight;
                s.a = V(o - axis);
                s.b = V(o + axis);
                s.radius = e.radius;
                Vector3 ext(e.radius, e.radius, e.radius);
                r.min = Lo(s.a, s.b) - ext;
                r.max = Hi(s.a, s.b) + ext;
                return;
            }
            case kShapeBox: {
                s.a = V(o);
                if (recordBoxes.size() < records.size()) recordBoxes.resize(records.size());
                recordBoxes[e.index] = {Q(t.getRotation()), e.half};
                const btMatrix3x3& m = t.getBasis();
                Vector3 ext(std::fabs(m[0][0]) * e.half.x + std::fabs(m[0][1]) * e.half.y + std::fabs(m[0][2]) * e.half.z,
                            std::fabs(m[1][0]) * e.half.x + std::fabs(m[1][1]) * e.half.y + std::fabs(m[1][2]) * e.half.z,
                            std::fabs(m[2][0]) * e.half.x + std::fabs(m[2][1]) * e.half.y + std::fabs(m[2][2]) * e.half.z);
                r.min = s.a - ext;
                r.max = s.a + ext;
                return;
            }
            default: {
                btVector3 mn, mx;
                e.entry->shape->getAabb(t, mn, mx);
                r.min = V(mn);
                r.max = V(mx);
                return;
            }
        }
    }

    void RebuildBody(BodyEntry* b) {
        BringBulletUpToDate(b);  // a body turning dynamic starts from what it had as a kinematic one
        RigidBody* body = b->body;
        PhysObject& o = b->obj;
        Transform* t = body->GetTransform();
        Vector3 scale = t->LossyScale();
        bool dynamicBody = !body->IsKinematic();
        for (ColliderEntry* e : o.parts)
            if (e->shapeDirty || e->builtForDynamic != dynamicBody || !(e->scale == scale)) {
                e->scale = scale;
                BuildShape(e, scale, dynamicBody);
                e->trigger = false;
            }
        for (ColliderEntry* e : o.parts) e->layer = LayerIndex(body->GetSceneObject()->Layer());
        // The shape: a single centred part is used as it is; anything else goes in a compound.
        btCollisionShape* shape = &emptyShape;
        o.compound.reset();
        bool direct = o.parts.size() == 1 && o.parts[0]->centerScaled == Vector3::Zero();
        if (direct) {
            shape = o.parts[0]->shape.get();
            o.parts[0]->child = -1;
        } else if (!o.parts.empty()) {
            o.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(o.parts.size()));
            for (size_t i = 0; i < o.parts.size(); ++i) {
                ColliderEntry* e = o.parts[i];
                o.compound->addChildShape(Pose(e->centerScaled, Quaternion::Identity()), e->shape.get());
                e->child = static_cast<int>(i);
            }
            shape = o.compound.get();
        }
        btRigidBody* rb = b->rb;
        rb->setCollisionShape(shape);
        if (dynamicBody) {
            float mass = std::max(body->Mass(), 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (shape != &emptyShape) shape->calculateLocalInertia(mass, inertia);
            if (inertia.isZero()) inertia = btVector3(mass, mass, mass) * 0.4f;
            rb->setMassProps(mass, inertia);
            rb->setCollisionFlags(rb->getCollisionFlags() &
                                  ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        } else {
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        rb->updateInertiaTensor();
        rb->setDamping(0, 0);  // drag is applied by this class, with the documented formula
        Factors(body->Constraints(), b->linearFactor, b->angularFactor);
        rb->setLinearFactor(b->linearFactor);
        rb->setAngularFactor(b->angularFactor);
        rb->setFlags(body->UseGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
        btTransform pose = Pose(t->Position(), t->Rotation());
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
        b->posePos = t->Position();
        b->poseRot = t->Rotation();
        b->syncedPos = t->Position();
        b->syncedRot = t->Rotation();
        b->syncedScale = scale;
        o.dynamic = dynamicBody;
        o.trigger = false;
        o.character = false;
        o.reports = true;
        o.attached = b;
        o.sceneObject = body->GetSceneObject();
        if (dynamicBody) {
            world.addRigidBody(rb, kProxyDynamic, b->serial);
        } else {
            // Added as a static body and made kinematic after: the world then keeps it out of its
            // list of moving bodies, whose passes (gravity, integration, activation, motion states)
            // have nothing to do for a body this class moves. The solver still takes its velocity.
            int flags = rb->getCollisionFlags();
            rb->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            world.addRigidBody(rb, 0, b->serial);
            rb->setCollisionFlags(flags);
            DynamicsWorld::Settle(rb);
        }
        // addRigidBody gives every body the world's gravity.
        rb->setGravity(body->UseGravity() ? Bt(gravity) : btVector3(0, 0, 0));
        // Dynamic bodies never sleep. Kinematic ones are moved by this class (pose, velocity and
        // broadphase box), so the world's own passes over active objects may skip them.
        rb->forceActivationState(dynamicBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (!dynamicBody) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            b->linear = b->angular = Vector3::Zero();
        }
        o.inWorld = true;
        o.built = true;
        b->fatValid = false;  // addRigidBody gave it the exact box
        for (ColliderEntry* e : o.parts) UpdateRecord(e);
        PlaceParts(b);
        jointsDirty = true;
    }

    // The broadphase box of a kinematic body after its parts' records were updated: a new one
    // (the shapes' box with slack) only once the shapes leave the last. The broadphase then finds
    // a few more candidate pairs, which the narrowphase drops at the exact poses. A new box costs
    // a removal and an insertion in Bullet's tree and a walk of both its trees (some microseconds,
    // nearly all of it cache misses, whatever the box's size at a level's density of fish): a
    // swimming fish (a few units a second) needs one every few seconds with this slack.
    static constexpr float kBoxSlack = 8.0f;
    void PlaceBodyBox(BodyEntry* b) {
        if (b->partPlacements == 0) return;  // an empty shape meets nothing wherever its box is
        const Placement* parts = b->placements.data();
        Vector3 mn = records[parts[0].index].min, mx = records[parts[0].index].max;
        for (uint32_t i = 1; i < b->partPlacements; ++i) {
            const TriggerRecord& r = records[parts[i].index];
            mn = Lo(mn, r.min);
            mx = Hi(mx, r.max);
        }
        // Bullet keeps contacts this far apart (its box refresh adds it too).
        const float keep = gContactBreakingThreshold;
        Vector3 lo = mn - Vector3(keep, keep, keep), hi = mx + Vector3(keep, keep, keep);
        if (b->fatValid && lo.x >= b->fatMin.x && lo.y >= b->fatMin.y && lo.z >= b->fatMin.z && hi.x <= b->fatMax.x &&
            hi.y <= b->fatMax.y && hi.z <= b->fatMax.z)
            return;
        const Vector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
        b->fatMin = lo - slack;
        b->fatMax = hi + slack;
        b->fatValid = true;
        broadphase.setAabb(b->rb->getBroadphaseHandle(), Bt(b->fatMin), Bt(b->fatMax), &dispatcher);
    }

    void RemoveConstraint(JointEntry* j) {
        if (!j->constraint) return;
        world.removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->a = j->b = nullptr;
    }

    void RebuildJoints() {
        jointsDirty = false;
        for (auto& jp : joints) {
            JointEntry* j = jp.get();
            FixedJoint* fj = j->joint;
            BodyEntry* a = RegisteredBodyOn(fj->GetSceneObject());
            RigidBody* connected = fj->connectedBody_.Get();
            bool wantsWorld = fj->connectedBody_.Id().generation == 0;
            BodyEntry* b = connected ? connected->entry_ : nullptr;
            bool possible = a && a->obj.inWorld && (wantsWorld || (b && b->obj.inWorld)) && a != b;
            if (j->constraint && (j->dirty || !possible || j->a != a || j->b != b)) RemoveConstraint(j);
            j->dirty = false;
            if (j->constraint || !possible) continue;
            BringBulletUpToDate(a);
            BringBulletUpToDate(b);
            const btTransform& ta = a->rb->getWorldTransform();
            btTransform frameA = btTransform::getIdentity();
            btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
            btTransform frameB = b ? b->rb->getWorldTransform().inverse() * ta : ta;
            j->constraint = std::make_unique<btFixedConstraint>(*a->rb, rbB, frameA, frameB);
            // Correct most of a step's drift at once: a towed chain whose head turns by having its
            // rotation set would otherwise trail and sag.
            for (int axis = 0; axis < 6; ++axis) {
                j->constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
                j->constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
            }
            if (std::isfinite(fj->BreakForce()))
                j->constraint->setBreakingImpulseThreshold(fj->BreakForce() * Time::FixedDeltaTime());
            world.addConstraint(j->constraint.get(), true);
            j->a = a;
            j->b = b;
        }
    }

    void Flush() {
        while (!dirty.empty()) {
            auto list = std::move(dirty);
            dirty.clear();
            for (PhysObject* o : list)
                if (o->dirty) Rebuild(o);
        }
        if (jointsDirty) RebuildJoints();
    }

    // ---------------------------------------------------------------- stepping

    // Colliders standing alone follow their transforms. Before the step only those that can touch
    // bodies matter (triggers never take part in the simulation); after it, all of them.
    void SyncOwnColliders(bool triggersToo) {
        SyncOwnList(ownSolids);
        if (triggersToo) SyncOwnList(ownTriggers);
    }
    // The sync passes wait mostly on memory (entries, transforms and their parents are scattered
    // over the heap): each asks for what it will read a few items ahead, entries first, then the
    // transforms they point to, then those transforms' parents.
    static constexpr size_t kAhead = 6;
    // `list` holds pointers to entries (plain or owning).
    template <class List>
    static void FetchAhead(const List& list, size_t i) {
        const size_t n = list.size();
        if (i + 3 * kAhead < n) CacheHint::Prefetch(&*list[i + 3 * kAhead]);
        if (i + 2 * kAhead < n) CacheHint::Prefetch(list[i + 2 * kAhead]->transform);
        if (i + kAhead < n)
            if (const Transform* parent = list[i + kAhead]->transform->Parent()) CacheHint::Prefetch(parent);
    }
    static void FetchBodyAhead(const std::vector<std::unique_ptr<BodyEntry>>& list, size_t i) {
        const size_t n = list.size();
        // The hot front of an entry is about five lines; a transform's local and world values three.
        if (i + 3 * kAhead < n) CacheHint::Prefetch(list[i + 3 * kAhead].get(), 5 * CacheHint::kLine);
        if (i + 2 * kAhead < n) {
            const BodyEntry* b = list[i + 2 * kAhead].get();
            CacheHint::Prefetch(b->transform, 3 * CacheHint::kLine);
            // Behind the entry: the placements of its colliders.
            if (const size_t k = b->placements.size(); k > 0)
                CacheHint::Prefetch(b->placements.data(), std::min<size_t>(k * sizeof(Placement), 4 * CacheHint::kLine));
            if (b->obj.dynamic) CacheHint::Prefetch(b->rb);
        }
        if (i + kAhead < n) {
            const BodyEntry* b = list[i + kAhead].get();
            if (const Transform* parent = b->transform->Parent()) CacheHint::Prefetch(parent);
        }
    }

    void SyncOwnList(std::vector<ColliderEntry*>& list) {
        // Index access: marking an entry dirty leaves the list as it is (it is rebuilt at Flush);
        // an entry that starts riding leaves it, and the last one takes its place.
        for (size_t i = 0; i < list.size(); ++i) {
            FetchAhead(list, i);
            ColliderEntry* e = list[i];
            if (e->homeDirty) continue;
            const Transform* t = e->transform;
            if (t->Parent() != e->parentSeen) {
                e->parentSeen = t->Parent();
                if (FindAttachedBody(e->collider) != e->own->attached) {
                    MarkDirty(e->own.get());
                    continue;
                }
            }
            Vector3 p = t->Position();
            Quaternion q = t->Rotation();
            Vector3 s = t->LossyScale();
            if (!(s == e->scale)) {
                e->shapeDirty = true;
                MarkDirty(e->own.get());
            } else {
                if (!(p == e->pos) || !(q == e->rot)) PlaceOwn(e, p, q, true);
                if (BodyEntry* b = RideFor(e)) {
                    Ride(e, b);
                    --i;
                }
            }
        }
    }

    // Scene edits of the bodies' transforms, then the moves of this step, in one pass; bodies that
    // are rebuilt first get their move after the rebuild.
    void SyncBodiesFromScene(float dt) {
        std::vector<BodyEntry*>& later = deferredBodies;
        later.clear();
        for (size_t i = 0; i < bodies.size(); ++i) {
            FetchBodyAhead(bodies, i);
            BodyEntry* b = bodies[i].get();
            if (!b->obj.inWorld || b->obj.dirty) {
                later.push_back(b);
                continue;
            }
            Transform* t = b->transform;
            Vector3 s = t->LossyScale();
            if (!(s == b->syncedScale)) {
                for (ColliderEntry* e : b->obj.parts) e->shapeDirty = true;
                MarkDirty(&b->obj);  // rebuilt at the transform's pose
                later.push_back(b);
                continue;
            }
            Vector3 p = t->Position();
            Quaternion q = t->Rotation();
            if (!(p == b->syncedPos) || !(q == b->syncedRot)) {
                if (b->obj.dynamic) {
                    const btTransform pose = Pose(p, q);
                    b->rb->setWorldTransform(pose);
                    b->rb->setInterpolationWorldTransform(pose);
                } else {
                    b->posePos = p;
                    b->poseRot = q;
                    b->bulletBehind = true;
                }
                b->syncedPos = p;
                b->syncedRot = q;
                // Riders are only read by the trigger pass, after the step: a body that moves in
                // it (a swimming fish whose rotation is set by code each step, say) places them then.
                PlaceColliders(b, true, !b->obj.dynamic && !b->hasMovePos && !b->hasMoveRot);
                if (!b->obj.dynamic) PlaceBodyBox(b);
            }
            PrepareMove(b, dt);
        }
        Flush();
        for (BodyEntry* b : later)
            if (b->obj.inWorld) PrepareMove(b, dt);
    }

    // The velocities the solver sees in this step: moves of this step, drag.
    void PrepareMove(BodyEntry* b, float dt) {
        if (!b->obj.dynamic && !b->hasMovePos && !b->hasMoveRot && !b->kinematicMoving) return;
        if (!b->obj.dynamic) {
            // The solver sees the pose the step starts from, with the velocity of this step's
            // move (so jointed and pushed bodies end where the move ends); the body jumps to
            // the move's end after the step.
            b->kinematicMoving = b->hasMovePos || b->hasMoveRot;
            Vector3 linear, angular;
            if (b->hasMovePos || b->hasMoveRot) {
                b->hasTarget = true;
                if (b->hasMovePos) linear = (b->movePos - b->posePos) / dt;
                if (b->hasMoveRot) {
                    btVector3 ignored, turn;
                    const Vector3 to = b->hasMovePos ? b->movePos : b->posePos;
                    btTransformUtil::calculateVelocity(b->Pose(), Pose(to, b->moveRot), dt, ignored, turn);
                    angular = V(turn);
                }
            }
            b->linear = linear;
            b->angular = angular;
            b->bulletBehind = true;
            return;
        }
        btRigidBody* rb = b->rb;
        RigidBody* body = b->body;
        const btTransform now = rb->getWorldTransform();
        btVector3 v = rb->getLinearVelocity();
        btVector3 w = rb->getAngularVelocity();
        v *= btScalar(std::clamp(1.0f - body->Drag() * dt, 0.0f, 1.0f));
        w *= btScalar(std::clamp(1.0f - body->AngularDrag() * dt, 0.0f, 1.0f));
        if (b->hasMoveRot) {
            // Turned by an angular velocity for one step (so joints carry what hangs on the
            // body along), then set exactly and given its own angular velocity back.
            btTransform target = now;
            target.setRotation(Bt(b->moveRot));
            b->hasTarget = true;
            btVector3 ignored, turn;
            btTransformUtil::calculateVelocity(now, target, dt, ignored, turn);
            b->restoreAngular = true;
            b->savedAngular = w;
            rb->setAngularVelocity(turn * b->angularFactor);
        } else {
            rb->setAngularVelocity(w * b->angularFactor);
        }
        if (b->hasMovePos && dt > 0) {
            b->restoreVelocity = true;
            b->savedVelocity = v;
            btVector3 need = (Bt(b->movePos) - rb->getWorldTransform().getOrigin()) / dt;
            // Gravity is added to the velocity before the position moves in the step.
            need -= rb->getGravity() * dt;
            rb->setLinearVelocity(need * b->linearFactor);
        } else {
            rb->setLinearVelocity(v * b->linearFactor);
        }
    }

    void SyncBodiesToScene() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            FetchBodyAhead(bodies, i);
            BodyEntry* b = bodies[i].get();
            if (!b->obj.inWorld) continue;
            const bool movedPos = b->hasMovePos;
            bool moved = b->obj.dynamic || b->hasMovePos || b->hasMoveRot;
            b->turnedThisStep = b->hasMoveRot;
            b->hasMovePos = b->hasMoveRot = false;
            btRigidBody* rb = b->rb;
            if (b->restoreVelocity) {
                rb->setLinearVelocity(b->savedVelocity * b->linearFactor);
                b->restoreVelocity = false;
            }
            if (b->restoreAngular) {
                rb->setAngularVelocity(b->savedAngular * b->angularFactor);
                b->restoreAngular = false;
            }
            Transform* t = b->transform;
            if (!b->obj.dynamic) {
                if (b->hasTarget) {
                    bool turned = b->turnedThisStep;
                    if (movedPos) b->posePos = b->movePos;
                    if (turned) b->poseRot = b->moveRot;
                    b->bulletBehind = true;
                    if (turned) t->SetPositionAndRotation(b->posePos, b->poseRot);
                    else t->SetPosition(b->posePos);
                    b->syncedPos = t->Position();
                    b->syncedRot = t->Rotation();
                    PlaceColliders(b, true, true);
                    PlaceBodyBox(b);  // not active: the world leaves its box alone
                }
                b->hasTarget = false;
                b->turnedThisStep = false;
                continue;
            }
            b->hasTarget = false;
            if (!moved) continue;
            const btTransform& tr = rb->getWorldTransform();
            t->SetPositionAndRotation(V(tr.getOrigin()), Q(tr.getRotation()));
            // Read back: a parent's transform rounds, and the next step compares with this.
            b->syncedPos = t->Position();
            b->syncedRot = t->Rotation();
            world.updateSingleAabb(rb);
            PlaceColliders(b, true, true);
        }
    }

    void BreakJoints() {
        std::vector<FixedJoint*> broken;
        for (auto& j : joints)
            if (j->constraint && !j->constraint->isEnabled()) broken.push_back(j->joint);
        for (FixedJoint* fj : broken) engine.Destroy(fj);
    }

    // ---------------------------------------------------------------- triggers

    static uint64_t Key(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }

    ColliderEntry* Lookup(uint32_t index, uint32_t generation) const {
        if (index >= colliders.size()) return nullptr;
        ColliderEntry* e = colliders[index].get();
        return e && e->alive && e->generation == generation ? e : nullptr;
    }

    bool Touching(const btCollisionShape* sa, const btTransform& ta, const btCollisionObject* coA,
                  const btCollisionShape* sb, const btTransform& tb, const btCollisionObject* coB) {
        int typeA = sa->getShapeType(), typeB = sb->getShapeType();
        if (typeA == EMPTY_SHAPE_PROXYTYPE || typeB == EMPTY_SHAPE_PROXYTYPE) return false;
        if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) {
            btScalar r = static_cast<const btSphereShape*>(sa)->getRadius() +
                         static_cast<const btSphereShape*>(sb)->getRadius();
            return (ta.getOrigin() - tb.getOrigin()).length2() <= r * r;
        }
        // The common trigger cases by hand: a sphere against a capsule or a box.
        if (typeB == SPHERE_SHAPE_PROXYTYPE && (typeA == CAPSULE_SHAPE_PROXYTYPE || typeA == BOX_SHAPE_PROXYTYPE))
            return Touching(sb, tb, coB, sa, ta, coA);
        if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == CAPSULE_SHAPE_PROXYTYPE) {
            auto* cap = static_cast<const btCapsuleShape*>(sb);
            int up = cap->getUpAxis();
            btVector3 axis = tb.getBasis().getColumn(up) * cap->getHalfHeight();
            btVector3 d = ta.getOrigin() - tb.getOrigin();
            btScalar len2 = axis.length2();
            btScalar t = len2 > 0 ? btClamped(d.dot(axis) / len2, btScalar(-1), btScalar(1)) : btScalar(0);
            btScalar r = static_cast<const btSphereShape*>(sa)->getRadius() + cap->getRadius();
            return (d - axis * t).length2() <= r * r;
        }
        if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE) {
            btVector3 half = static_cast<const btBoxShape*>(sb)->getHalfExtentsWithMargin();
            btVector3 local = tb.invXform(ta.getOrigin());
            btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                              btClamped(local.z(), -half.z(), half.z()));
            btScalar r = static_cast<const btSphereShape*>(sa)->getRadius();
            return (local - nearest).length2() <= r * r;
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
        if (IsConcave(sa) && IsConcave(sb)) return false;
        // The algorithms may read the objects' poses rather than the wrappers', so the objects get
        // the shapes' poses for the test, and their own back after it: a body's object holds the
        // body's pose, not that of a part of it away from its origin.
        auto* objectA = const_cast<btCollisionObject*>(coA);
        auto* objectB = const_cast<btCollisionObject*>(coB);
        const btTransform poseA = objectA->getWorldTransform(), poseB = objectB->getWorldTransform();
        objectA->setWorldTransform(ta);
        objectB->setWorldTransform(tb);
        btCollisionObjectWrapper wa(nullptr, sa, coA, ta, -1, -1);
        btCollisionObjectWrapper wb(nullptr, sb, coB, tb, -1, -1);
        bool touching = false;
        if (btCollisionAlgorithm* algo = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS)) {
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

    bool Touching(const ColliderEntry* a, const ColliderEntry* b) {
        return Touching(a->shape.get(), ShapeTransform(a), a->home->co.get(), b->shape.get(), ShapeTransform(b),
                        b->home->co.get());
    }

    static float SegmentDistance2(Vector3 p, Vector3 a, Vector3 b) {
        Vector3 ab = b - a;
        float len2 = ab.SqrMagnitude();
        float t = len2 > 0 ? MathUtil::Clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return (p - (a + ab * t)).SqrMagnitude();
    }

    // Squared distance between the segments p0..p1 and q0..q1.
    static float SegmentSegmentDistance2(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1) {
        Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
        float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vector3::Dot(d2, r);
        float s = 0, t = 0;
        if (a <= 1e-12f && e <= 1e-12f) return r.SqrMagnitude();
        if (a <= 1e-12f) {
            t = MathUtil::Clamp(f / e, 0.0f, 1.0f);
        } else {
            float c = Vector3::Dot(d1, r);
            if (e <= 1e-12f) {
                s = MathUtil::Clamp(-c / a, 0.0f, 1.0f);
            } else {
                float b = Vector3::Dot(d1, d2), denom = a * e - b * b;
                s = denom > 1e-12f ? MathUtil::Clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
                t = (b * s + f) / e;
                if (t < 0) {
                    t = 0;
                    s = MathUtil::Clamp(-c / a, 0.0f, 1.0f);
                } else if (t > 1) {
                    t = 1;
                    s = MathUtil::Clamp((b - c) / a, 0.0f, 1.0f);
                }
            }
        }
        return ((p0 + d1 * s) - (q0 + d2 * t)).SqrMagnitude();
    }

    bool SphereBox(const TriggerShape& sphere, uint32_t boxIndex) const {
        const TriggerBox& shape = recordBoxes[boxIndex];
        Vector3 local = shape.rot.Inverse() * (sphere.a - recordShapes[boxIndex].a);
        Vector3 nearest(MathUtil::Clamp(local.x, -shape.half.x, shape.half.x),
                        MathUtil::Clamp(local.y, -shape.half.y, shape.half.y),
                        MathUtil::Clamp(local.z, -shape.half.z, shape.half.z));
        return (local - nearest).SqrMagnitude() <= sphere.radius * sphere.radius;
    }

    static bool IsRound(uint8_t shape) { return shape == kShapeSphere || shape == kShapeCapsule; }
    // Two spheres or capsules.
    static bool RoundsTouch(uint8_t kindA, const TriggerShape& a, uint8_t kindB, const TriggerShape& b) {
        float reach = a.radius + b.radius;
        if (kindA == kShapeSphere && kindB == kShapeSphere) return (a.a - b.a).SqrMagnitude() <= reach * reach;
        if (kindA == kShapeSphere) return SegmentDistance2(a.a, b.a, b.b) <= reach * reach;
        if (kindB == kShapeSphere) return SegmentDistance2(b.a, a.a, a.b) <= reach * reach;
        return SegmentSegmentDistance2(a.a, a.b, b.a, b.b) <= reach * reach;
    }
    bool RecordsTouch(uint32_t ia, uint32_t ib) {
        const uint8_t kindA = records[ia].shape, kindB = records[ib].shape;
        if (IsRound(kindA) && IsRound(kindB)) return RoundsTouch(kindA, recordShapes[ia], kindB, recordShapes[ib]);
        if (kindA == kShapeSphere && kindB == kShapeBox) return SphereBox(recordShapes[ia], ib);
        if (kindA == kShapeBox && kindB == kShapeSphere) return SphereBox(recordShapes[ib], ia);
        return Touching(colliders[ia].get(), colliders[ib].get());
    }

    // All six tests at once: whether boxes meet is hard to predict, and a branch on each test
    // would mispredict often.
    static bool BoxesMeet(Vector3 aMin, Vector3 aMax, Vector3 bMin, Vector3 bMax) {
        return !(aMin.x > bMax.x) & !(bMin.x > aMax.x) & !(aMin.z > bMax.z) & !(bMin.z > aMax.z) &
               !(aMin.y > bMax.y) & !(bMin.y > aMax.y);
    }
    static bool SameBody(int a, int b) { return a != 0 && a == b; }
    void AddTouch(uint32_t low, uint32_t high) {
        const uint8_t sides = static_cast<uint8_t>(((records[low].flags & kRecordTrigger) ? 1 : 0) |
                                                   ((records[high].flags & kRecordTrigger) ? 2 : 0));
        scratch.push_back({Key(low, high), recordGenerations[low], recordGenerations[high], sides, false});
    }

    static uint8_t LayerIndex(int layer) { return layer >= 0 && layer <= 31 ? uint8_t(layer) : kLayerNone; }
    static int ClassOf(const TriggerRecord& r) { return r.layer * 4 + (r.flags & (kRecordTrigger | kRecordReports)); }
    // The trigger rule on classes: a trigger on one side, one that reports on one side, and
    // layers that do not ignore each other.
    bool ClassesPair(int a, int b) const {
        if (((a | b) & (kRecordTrigger | kRecordReports)) != (kRecordTrigger | kRecordReports)) return false;
        int la = a >> 2, lb = b >> 2;
        return la == kLayerNone || lb == kLayerNone || !((ignoreLayers[la] >> lb) & 1u);
    }

    // Layers are copied into the records (so the pass never reads a scene object); any layer
    // change anywhere copies them again.
    void RefreshLayers() {
        uint64_t edits = SceneObject::LayerEdits();
        if (edits == layerEditsSeen) return;
        layerEditsSeen = edits;
        for (auto& slot : colliders) {
            ColliderEntry* e = slot.get();
            if (!e || !e->alive) continue;
            e->layer = LayerIndex(e->collider->GetSceneObject()->Layer());
            records[e->index].layer = e->layer;
        }
    }

    // The cell holding `v` (floor without a library call; far-off and non-finite values are held
    // to a range whose spans count as large).
    static int CellOf(float v, float inv) {
        float s = v * inv;
        if (!(s > -1e9f)) s = -1e9f;
        else if (s > 1e9f) s = 1e9f;
        int i = static_cast<int>(s);
        return i - (static_cast<float>(i) > s ? 1 : 0);
    }
    // Bins of box sides by binary exponent, from 2^-kSizeBias (and below) to 2^10 (and above).
    static constexpr int kSizeBias = 2;
    static constexpr int kSizeBins = 13;
    static int SizeBin(float side) {
        if (!(side > 0.25f)) return 0;
        if (!(side < 1024.0f)) return kSizeBins - 1;
        uint32_t bits;
        std::memcpy(&bits, &side, sizeof bits);
        return int((bits >> 23) & 0xFFu) - 127 + kSizeBias;
    }
    static Span SpanIn(Vector3 min, Vector3 max, float inv) {
        return {CellOf(min.x, inv), CellOf(max.x, inv), CellOf(min.z, inv), CellOf(max.z, inv)};
    }
    // The cells of an enlarged box; false when it covers too many to be on the grid.
    bool OnGrid(const TriggerRecord& k, Span& sp) const {
        sp = SpanIn(k.min, k.max, cellInv);
        const long n = sp.Cells();
        return n > 0 && n <= kMaxCells;
    }
    // A span held to the grid's extent.
    Span OnGridCells(const Span& sp) const {
        return {std::clamp(sp.x0, gridX0, gridX1), std::clamp(sp.x1, gridX0, gridX1),
                std::clamp(sp.z0, gridZ0, gridZ1), std::clamp(sp.z1, gridZ0, gridZ1)};
    }
    std::vector<CellItem>& Cell(int x, int z) {
        return cells[size_t(x - gridX0) * size_t(gridZ1 - gridZ0 + 1) + size_t(z - gridZ0)];
    }
    // The cell at the centre of a record's box.
    std::vector<CellItem>& CentreCell(uint32_t i) {
        const TriggerRecord& r = records[i];
        const int x = std::clamp(CellOf((r.min.x + r.max.x) * 0.5f, cellInv), gridX0, gridX1);
        const int z = std::clamp(CellOf((r.min.z + r.max.z) * 0.5f, cellInv), gridZ0, gridZ1);
        return Cell(x, z);
    }
    // A range of cells with room around it, at most a `keep` part of it kept about its middle.
    static void Widen(int& lo, int& hi, double keep) {
        int64_t width = int64_t(hi) - lo + 1;
        const int64_t room = width / 8 + 2;
        width += 2 * room;
        const int64_t kept = std::max<int64_t>(1, int64_t(double(width) * keep));
        const int64_t first = int64_t(lo) - room + (width - kept) / 2;
        lo = int(first);
        hi = int(first + kept - 1);
    }

    // Drops the kept state. The grid's cells are about twice the median of the active records'
    // larger sides over x and z, a power of two (a typical record then covers one to four cells;
    // a few huge ones do not move it); sides are binned by their binary exponent. Its extent is
    // that of the records with some room, and no more than a few cells per record.
    void StartOver() {
        const size_t n = records.size();
        enlarged.assign(n, TriggerRecord{});
        enlargedGenerations.assign(n, 0);
        enlargedFrom.assign(n, Vector3());
        enlargedAt.assign(n, 0);
        refinding.assign(n, kUnchanged);
        refound.clear();
        candidates.clear();
        largeRecords.clear();
        for (auto& list : listed) list.clear();
        std::memcpy(ignoreLayersSeen, ignoreLayers, sizeof ignoreLayers);
        uint32_t bins[kSizeBins] = {};
        uint32_t active = 0;
        for (const TriggerRecord& r : records) {
            if (!r.active) continue;
            ++bins[SizeBin(std::max(r.max.x - r.min.x, r.max.z - r.min.z))];
            ++active;
        }
        int median = 0;
        for (uint32_t counted = 0; median < kSizeBins - 1; ++median) {
            counted += bins[median];
            if (2 * counted >= active) break;
        }
        // Bin b holds sides in [2^(b - kSizeBias), 2^(b - kSizeBias + 1)): cells of twice the top.
        cellInv = 1.0f / std::ldexp(1.0f, median - kSizeBias + 2);
        gridX0 = gridZ0 = INT32_MAX;
        gridX1 = gridZ1 = INT32_MIN;
        for (const TriggerRecord& r : records) {
            Span sp;
            if (!r.active || !OnGrid(r, sp)) continue;
            gridX0 = std::min(gridX0, sp.x0);
            gridX1 = std::max(gridX1, sp.x1);
            gridZ0 = std::min(gridZ0, sp.z0);
            gridZ1 = std::max(gridZ1, sp.z1);
        }
        if (gridX0 > gridX1) gridX0 = gridX1 = gridZ0 = gridZ1 = 0;
        // Cells with the room that Widen adds (about a quarter more each way).
        const double wanted = (double(gridX1) - gridX0 + 1) * (double(gridZ1) - gridZ0 + 1) * 1.25 * 1.25;
        const double most = std::max(4096.0, 4.0 * active);
        const double keep = wanted > most ? std::sqrt(most / wanted) : 1.0;
        Widen(gridX0, gridX1, keep);
        Widen(gridZ0, gridZ1, keep);
        cells.assign(size_t(gridX1 - gridX0 + 1) * size_t(gridZ1 - gridZ0 + 1), {});
        uint32_t members[kClasses] = {};
        for (const TriggerRecord& r : records)
            if (r.active) ++members[ClassOf(r)];
        for (int c = 0; c < kClasses; ++c) {
            if (members[c] <= kFewMembers) continue;
            placementOf[c] = kKeptNowhere;
            for (int d = 0; d < kClasses; ++d)
                if (members[d] > kFewMembers && ClassesPair(c, d)) placementOf[c] = kGridded;
        }
        for (int c = 0; c < kClasses; ++c) {
            if (members[c] > kFewMembers) continue;
            placementOf[c] = kGridded;
            for (int d = 0; d < kClasses; ++d)
                if (members[d] > kFewMembers && placementOf[d] == kKeptNowhere && ClassesPair(c, d))
                    placementOf[c] = kListed;
        }
        // Counted again as the records are looked at again (see ListedClassesOutgrown).
        std::fill(std::begin(membersOf), std::end(membersOf), 0u);
        for (int c = 0; c < kClasses; ++c) {
            listedPartners[c].clear();
            for (int d = 0; d < kClasses; ++d)
                if (placementOf[d] == kListed && ClassesPair(c, d)) listedPartners[c].push_back(uint8_t(d));
        }
        activeAtStart = active;
        started = true;
    }

    static bool SameRecord(const TriggerRecord& a, const TriggerRecord& b) {
        return (a.bodySerial == b.bodySerial) & (a.layer == b.layer) & (a.shape == b.shape) &
               (a.flags == b.flags) & (a.active == b.active);
    }
    // Over x and z only: candidates leave y to the exact test.
    static bool Within(const TriggerRecord& r, const TriggerRecord& k) {
        return (r.min.x >= k.min.x) & (r.min.z >= k.min.z) & (r.max.x <= k.max.x) & (r.max.z <= k.max.z);
    }
    static CellItem ItemOf(uint32_t i, const TriggerRecord& k) {
        return {k.min.x, k.min.z, k.max.x, k.max.z, i, k.bodySerial, uint8_t(ClassOf(k))};
    }
    static bool MeetOverXZ(const CellItem& a, const CellItem& b) {
        return !(a.x0 > b.x1) & !(b.x0 > a.x1) & !(a.z0 > b.z1) & !(b.z0 > a.z1);
    }
    // Two records' enlarged boxes meet, their classes pair and they are of different bodies.
    bool Candidates(const CellItem& a, const CellItem& b) const {
        return MeetOverXZ(a, b) && ClassesPair(a.pairClass, b.pairClass) &&
               !SameBody(a.bodySerial, b.bodySerial);
    }
    // Marks the records to be looked at again (see the members); returns how many are active.
    uint32_t FindRefound() {
        uint32_t active = 0;
        for (uint32_t i = 0; i < records.size(); ++i) {
            const TriggerRecord& r = records[i];
            const TriggerRecord& k = enlarged[i];
            active += r.active;
            const bool unchanged =
                SameRecord(r, k) & (enlargedGenerations[i] == recordGenerations[i]) & Within(r, k);
            if (unchanged | (!r.active & !k.active)) continue;
            refinding[i] = kWaiting;
            refound.push_back(i);
        }
        return active;
    }

    // A record's new enlarged box: its box stretched by kStepsAhead steps of its movement since it
    // was last enlarged, the way it went (a swimming fish keeps its course for a while), and
    // widened all round by a quarter of that (for turns), or a twentieth of its largest side if
    // more. The stretch is at most that side (or one unit, for small ones): a teleport does not
    // leave it with a huge box. A record written anew starts with the least.
    void Enlarge(uint32_t i) {
        const TriggerRecord& r = records[i];
        TriggerRecord& k = enlarged[i];
        const Vector3 centre = (r.min + r.max) * 0.5f;
        const float side = std::max({r.max.x - r.min.x, r.max.y - r.min.y, r.max.z - r.min.z});
        Vector3 ahead;
        float margin = 0.05f * side;
        if (k.active && SameRecord(r, k) && enlargedGenerations[i] == recordGenerations[i]) {
            ahead = (centre - enlargedFrom[i]) * (kStepsAhead / float(searches - enlargedAt[i]));
            const float reach = ahead.Magnitude(), most = std::max(side, 1.0f);
            if (reach > most) ahead = ahead * (most / reach);
            margin = std::max(margin, 0.25f * std::min(reach, most));
        }
        const Vector3 m(margin, margin, margin);
        k = r;
        k.min = r.min + Vector3::Min(ahead, Vector3()) - m;
        k.max = r.max + Vector3::Max(ahead, Vector3()) + m;
        enlargedGenerations[i] = recordGenerations[i];
        enlargedAt[i] = searches;
        enlargedFrom[i] = centre;
    }

    static void Erase(std::vector<uint32_t>& list, uint32_t i) {
        auto it = std::find(list.begin(), list.end(), i);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }
    static void Erase(std::vector<CellItem>& list, uint32_t i) {
        auto it = std::find_if(list.begin(), list.end(), [i](const CellItem& c) { return c.record == i; });
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }

    // The members of the classes after this step's records looked at again, which may leave a
    // listed class with too many members to be listed: true then.
    bool ListedClassesOutgrown() {
        bool outgrown = false;
        for (uint32_t i : refound) {
            if (enlarged[i].active) --membersOf[ClassOf(enlarged[i])];
            if (!records[i].active) continue;
            const int c = ClassOf(records[i]);
            if (++membersOf[c] > 2 * kFewMembers && placementOf[c] == kListed) outgrown = true;
        }
        return outgrown;
    }

    // Record `m`, looked at again: its new enlarged box goes where its class is kept (or among the
    // large records) and it finds its new candidates. Of a pair of two records looked at again,
    // the one looked at later takes it (it sees the other's new box); a pair on the grid is taken
    // in the cell holding the lower corner of the overlap of their spans.
    void Refind(uint32_t m) {
        Span before = kNoCells;
        if (enlarged[m].active) {
            const int c = ClassOf(enlarged[m]);
            Span sp;
            if (!OnGrid(enlarged[m], sp)) Erase(largeRecords, m);
            else if (placementOf[c] == kListed) Erase(listed[c], m);
            else if (placementOf[c] == kGridded) before = OnGridCells(sp);
        }
        Enlarge(m);
        refinding[m] = kRefound;
        const TriggerRecord& a = enlarged[m];
        const int pairClass = ClassOf(a);
        Span now;
        const bool large = a.active && !OnGrid(a, now);
        const uint8_t placement = placementOf[pairClass];
        now = a.active && !large && placement == kGridded ? OnGridCells(now) : kNoCells;
        for (int x = before.x0; x <= before.x1; ++x)
            for (int z = before.z0; z <= before.z1; ++z)
                if (x < now.x0 || x > now.x1 || z < now.z0 || z > now.z1) Erase(Cell(x, z), m);
        if (!a.active) return;
        const CellItem mine = ItemOf(m, a);
        if (large || placement == kListed) {
            if (large) largeRecords.push_back(m);
            else listed[pairClass].push_back(m);
            for (uint32_t q = 0; q < enlarged.size(); ++q)
                if (q != m && enlarged[q].active && refinding[q] != kWaiting &&
                    Candidates(mine, ItemOf(q, enlarged[q])))
                    newCandidates.push_back(Key(m, q));
            return;
        }
        auto test = [&](uint32_t q) {
            if (refinding[q] != kWaiting && Candidates(mine, ItemOf(q, enlarged[q])))
                newCandidates.push_back(Key(m, q));
        };
        for (uint32_t q : largeRecords) test(q);
        for (uint8_t c : listedPartners[pairClass])
            for (uint32_t q : listed[c]) test(q);
        for (int x = now.x0; x <= now.x1; ++x)
            for (int z = now.z0; z <= now.z1; ++z) {
                std::vector<CellItem>& list = Cell(x, z);
                bool placed = false;
                for (CellItem& item : list) {
                    if (item.record == m) {
                        item = mine;
                        placed = true;
                    } else if (Candidates(mine, item) && refinding[item.record] != kWaiting) {
                        const Span other = OnGridCells(
                            SpanIn(Vector3(item.x0, 0, item.z0), Vector3(item.x1, 0, item.z1), cellInv));
                        if (x == std::max(now.x0, other.x0) && z == std::max(now.z0, other.z0))
                            newCandidates.push_back(Key(m, item.record));
                    }
                }
                if (!placed) list.push_back(mine);
            }
    }

    // The exact test of a candidate; it stays a candidate either way.
    void TestCandidate(uint64_t key) {
        nextCandidates.push_back(key);
        const uint32_t low = uint32_t(key >> 32), high = uint32_t(key);
        const TriggerRecord& a = records[low];
        const TriggerRecord& b = records[high];
        if (BoxesMeet(a.min, a.max, b.min, b.max) && RecordsTouch(low, high)) AddTouch(low, high);
    }

    // This step's touching pairs into `scratch`, in key order.
    void FindTouchingPairs() {
        scratch.clear();
        ++searches;
        if (!started || std::memcmp(ignoreLayersSeen, ignoreLayers, sizeof ignoreLayers) != 0) StartOver();
        if (enlarged.size() < records.size()) {
            enlarged.resize(records.size());
            enlargedGenerations.resize(records.size());
            enlargedFrom.resize(records.size());
            enlargedAt.resize(records.size());
            refinding.resize(records.size());
        }
        // Records many more than the grid was made for, or a class too many to list: kept anew.
        const uint32_t active = FindRefound();
        if (active > 2 * std::max<uint32_t>(activeAtStart, 128) || ListedClassesOutgrown()) {
            StartOver();
            FindRefound();
            ListedClassesOutgrown();
        }
        newCandidates.clear();
        // What a record looked at again reads is scattered: its record, then the list of the
        // cell at its centre, then that list's items are asked for a few records ahead.
        constexpr size_t kRecordsAhead = 12, kListsAhead = 6, kItemsAhead = 3;
        for (size_t k = 0; k < refound.size(); ++k) {
            if (k + kRecordsAhead < refound.size()) {
                CacheHint::Prefetch(&records[refound[k + kRecordsAhead]], CacheHint::kLine);
                CacheHint::Prefetch(&enlarged[refound[k + kRecordsAhead]], CacheHint::kLine);
            }
            if (k + kListsAhead < refound.size())
                CacheHint::Prefetch(&CentreCell(refound[k + kListsAhead]), CacheHint::kLine);
            if (k + kItemsAhead < refound.size())
                CacheHint::Prefetch(CentreCell(refound[k + kItemsAhead]).data());
            Refind(refound[k]);
        }
        std::sort(newCandidates.begin(), newCandidates.end());
        nextCandidates.clear();
        auto next = newCandidates.begin();
        for (uint64_t key : candidates) {
            if ((refinding[key >> 32] | refinding[uint32_t(key)]) != kUnchanged) continue;
            for (; next != newCandidates.end() && *next < key; ++next) TestCandidate(*next);
            TestCandidate(key);
        }
        for (; next != newCandidates.end(); ++next) TestCandidate(*next);
        candidates.swap(nextCandidates);
        for (uint32_t i : refound) refinding[i] = kUnchanged;
        refound.clear();
    }

    void AddEvent(EventKind kind, const Touch& t, uint32_t at = 0) {
        events.push_back(
            {kind, t.sides, uint32_t(t.key >> 32), t.genLow, uint32_t(t.key & 0xFFFFFFFFu), t.genHigh, at});
    }

    // Compares the pairs of this step with those of the last; `touching` becomes this step's.
    void DiffPairs() {
        events.clear();
        size_t i = 0, j = 0;
        while (i < touching.size() || j < scratch.size()) {
            if (j == scratch.size() || (i < touching.size() && touching[i].key < scratch[j].key)) {
                if (touching[i].announced) AddEvent(EventKind::Exit, touching[i]);
                ++i;
            } else if (i == touching.size() || scratch[j].key < touching[i].key) {
                AddEvent(EventKind::Enter, scratch[j], uint32_t(j));
                ++j;
            } else {
                Touch& before = touching[i];
                Touch& now = scratch[j];
                bool same = before.genLow == now.genLow && before.genHigh == now.genHigh && before.sides == now.sides;
                if (same && before.announced) {
                    now.announced = true;
                    AddEvent(EventKind::Stay, now, uint32_t(j));
                } else {
                    if (before.announced) AddEvent(EventKind::Exit, before);
                    AddEvent(EventKind::Enter, now, uint32_t(j));
                }
                ++i;
                ++j;
            }
        }
        touching.swap(scratch);
    }

    Touch* FindTouch(uint64_t key, uint32_t genLow, uint32_t genHigh) {
        auto it = std::lower_bound(touching.begin(), touching.end(), key,
                                   [](const Touch& t, uint64_t k) { return t.key < k; });
        if (it == touching.end() || it->key != key || it->genLow != genLow || it->genHigh != genHigh) return nullptr;
        return &*it;
    }

    static uint8_t KindBit(EventKind kind) { return uint8_t(1u << uint8_t(kind)); }

    // Whether a listener on the object of the collider at `index` may hear events of `kind`.
    bool Hears(uint32_t index, EventKind kind) {
        if (ITriggerListener::Changes() != listenerChangesSeen) {
            listenerChangesSeen = ITriggerListener::Changes();
            std::fill(hearing.begin(), hearing.end(), kHearingUnknown);
        }
        return hearing[index] & KindBit(kind);
    }

    void RefreshListeners(ColliderEntry* e) {
        e->listeners.clear();
        uint8_t hears = 0;
        for (const auto& c : e->object->Components()) {
            if (!c->IsAlive()) continue;
            if (auto* sender = dynamic_cast<TriggerEventSender*>(c.get())) {
                uint8_t kinds = sender->Hearing();
                if (kinds == 0) continue;
                hears |= kinds;
                e->listeners.push_back({c->Id(), c.get(), sender, sender});
            } else if (auto* l = dynamic_cast<ITriggerListener*>(c.get())) {
                hears = kHearingAll;  // who knows what it overrides
                e->listeners.push_back({c->Id(), c.get(), l, nullptr});
            }
        }
        hearing[e->index] = hears;
    }

    void Notify(uint32_t index, EventKind kind, Collider* other) {
        ColliderEntry* e = colliders[index].get();
        SceneObject* o = e->object;
        if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
        if (hearing[index] == kHearingUnknown) RefreshListeners(e);
        // Index access: a handler may add components (and refresh this list) while it runs.
        for (size_t i = 0; i < e->listeners.size(); ++i) {
            ListenerSlot slot = e->listeners[i];
            if (slot.sender) {
                if (!slot.sender->IsActiveAndEnabled()) continue;
                switch (kind) {
                    case EventKind::Enter: slot.sender->OnTriggerEnter(other); break;
                    case EventKind::Stay: slot.sender->OnTriggerStay(other); break;
                    case EventKind::Exit: slot.sender->OnTriggerExit(other); break;
                }
                continue;
            }
            if (!Object::IsAlive(slot.id) || !slot.component->IsActiveAndEnabled()) continue;
            switch (kind) {
                case EventKind::Enter: slot.listener->OnTriggerEnter(other); break;
                case EventKind::Stay: slot.listener->OnTriggerStay(other); break;
                case EventKind::Exit: slot.listener->OnTriggerExit(other); break;
            }
        }
    }

    // One event of a pair whose two colliders are in the world.
    void Deliver(EventKind kind, uint32_t low, uint32_t high, uint32_t genHigh, uint8_t sides) {
        Collider* lowCollider = colliderAt[low];
        Collider* highCollider = colliderAt[high];
        uint64_t removalsBefore = removals;
        if ((sides & 1) && Hears(low, kind)) Notify(low, kind, highCollider);
        // The low side's listeners may have removed the high collider (and its slot may hold
        // another one by now).
        if ((sides & 2) && (removals == removalsBefore || Lookup(high, genHigh)) && Hears(high, kind))
            Notify(high, kind, lowCollider);
    }

    void DeliverEvents() {
        for (size_t i = 0; i < events.size(); ++i) {
            Event ev = events[i];
            bool heard = ((ev.sides & 1) && Hears(ev.low, ev.kind)) || ((ev.sides & 2) && Hears(ev.high, ev.kind));
            if (touchingEdited) {
                // A collider left during this delivery (and had its exits delivered as it left):
                // its pairs are gone from `touching`, the others have moved.
                if (!Lookup(ev.low, ev.genLow) || !Lookup(ev.high, ev.genHigh)) continue;
                if (ev.kind != EventKind::Exit) {
                    Touch* t = FindTouch(Key(ev.low, ev.high), ev.genLow, ev.genHigh);
                    if (!t) continue;
                    t->announced = true;
                }
            } else if (ev.kind == EventKind::Enter) {
                // Until then every collider of the step's events is in the world and the pairs
                // are where the diff put them (a pair that stays was announced before).
                touching[ev.at].announced = true;
            }
            if (heard) Deliver(ev.kind, ev.low, ev.high, ev.genHigh, ev.sides);
        }
        events.clear();
    }

    void TriggerPass() {
        if (triggerObjects == 0 && touching.empty()) return;
        RefreshLayers();
        FindTouchingPairs();
        DiffPairs();
        touchingEdited = false;
        DeliverEvents();
    }

    // Exits of every announced pair of a collider that is leaving the world, delivered now.
    void ExitAllPairs(ColliderEntry* e) {
        std::vector<Touch> gone;
        touchingEdited = true;
        ++removals;
        std::erase_if(touching, [&](const Touch& t) {
            uint32_t lo = uint32_t(t.key >> 32), hi = uint32_t(t.key & 0xFFFFFFFFu);
            bool mine = (lo == e->index && t.genLow == e->generation) || (hi == e->index && t.genHigh == e->generation);
            if (mine && t.announced) gone.push_back(t);
            return mine;
        });
        for (const Touch& t : gone) {
            uint32_t lo = uint32_t(t.key >> 32), hi = uint32_t(t.key & 0xFFFFFFFFu);
            // The leaving collider is still in the world while its exits run; the other may
            // have gone during an earlier exit.
            if (Lookup(lo, t.genLow) && Lookup(hi, t.genHigh)) Deliver(EventKind::Exit, lo, hi, t.genHigh, t.sides);
        }
    }

    // ---------------------------------------------------------------- queries

    struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
        const Impl* impl;
        LayerMask mask;
        int childHit = -1;
        RayCallback(const btVector3& from, const btVector3& to, const Impl* i, LayerMask m)
            : ClosestRayResultCallback(from, to), impl(i), mask(m) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            PhysObject* o = HomeOf(proxy);
            if (!o || o->trigger || !mask.Contains(o->sceneObject->Layer())) return false;
            BringBulletUpToDate(o->body);  // the ray tests against Bullet's pose
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            childHit = -1;
            if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
                childHit = r.m_localShapeInfo->m_triangleIndex;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    static Collider* PartHit(const PhysObject* o, int child) {
        if (o->single) return o->single->collider;
        if (o->parts.empty()) return nullptr;
        for (ColliderEntry* e : o->parts)
            if (e->child == child) return e->collider;
        // A mesh inside a compound reports its own triangle, not the child: take the first mesh.
        for (ColliderEntry* e : o->parts)
            if (e->shape->isConcave()) return e->collider;
        return o->parts[0]->collider;
    }

    struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
        const Impl* impl;
        const PhysObject* self;
        btVector3 direction;
        SweepCallback(const btVector3& from, const btVector3& to, const Impl* i, const PhysObject* s)
            : ClosestConvexResultCallback(from, to), impl(i), self(s), direction((to - from).normalized()) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            PhysObject* o = HomeOf(proxy);
            if (!o || o == self || o->trigger) return false;
            if (self->attached && o->attached == self->attached) return false;
            if (impl->LayersIgnore(self->sceneObject, o->sceneObject)) return false;
            BringBulletUpToDate(o->body);
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Surfaces the motion leaves or slides along do not stop it.
            if (n.dot(direction) > btScalar(-1e-3)) return btScalar(1);
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    struct SweepHit {
        bool hit = false;
        float fraction = 1;
        Vector3 normal;
    };

    SweepHit Sweep(const ColliderEntry* e, Vector3 from, Vector3 to) const {
        SweepHit h;
        if ((to - from).SqrMagnitude() < 1e-12f) return h;
        btTransform a(btQuaternion::getIdentity(), Bt(from)), b(btQuaternion::getIdentity(), Bt(to));
        SweepCallback cb(Bt(from), Bt(to), this, e->home);
        world.convexSweepTest(static_cast<const btConvexShape*>(e->shape.get()), a, b, cb, 0);
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.fraction = cb.m_closestHitFraction;
        h.normal = V(cb.m_hitNormalWorld.normalized());
        return h;
    }

    enum class Pass { Up, Side, Down };

    // Moves the capsule centre `pos` along `motion`, sliding along what it meets.
    void Slide(const ColliderEntry* e, Vector3& pos, Vector3 motion, float skin, float cosSlope, Pass pass,
               int& flags) const {
        Vector3 remaining = motion;
        const Vector3 original = motion;
        for (int iteration = 0; iteration < 4; ++iteration) {
            float len = remaining.Magnitude();
            if (len < 1e-5f) return;
            Vector3 dir = remaining / len;
            SweepHit h = Sweep(e, pos, pos + remaining);
            if (!h.hit) {
                pos += remaining;
                return;
            }
            Vector3 n = h.normal;
            float facing = std::max(-Vector3::Dot(dir, n), 0.05f);
            float travel = std::max(0.0f, h.fraction * len - skin / facing);
            pos += dir * travel;
            remaining -= dir * travel;
            bool walkable = n.y >= cosSlope;
            Vector3 plane = n;
            switch (pass) {
                case Pass::Up:
                    flags |= CollisionAbove;
                    return;
                case Pass::Side:
                    if (walkable) {
                        flags |= CollisionBelow;
                    } else if (n.y < -cosSlope) {
                        flags |= CollisionAbove;
                    } else {
                        flags |= CollisionSides;
                        // A wall or a slope too steep to walk: slide along it, never up it.
                        Vector3 flat(n.x, 0, n.z);
                        if (flat.SqrMagnitude() > 1e-8f) plane = flat.Normalized();
                    }
                    break;
                case Pass::Down:
                    if (n.y > 0) flags |= CollisionBelow;
                    if (walkable) return;
                    flags |= CollisionSides;
                    break;
            }
            remaining -= plane * Vector3::Dot(remaining, plane);
            if (Vector3::Dot(remaining, original) <= 0) return;
        }
    }
};

// ================================================================ construction

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
    assert(!gCurrent && "only one PhysicsWorld at a time");
    gCurrent = this;
    engine_.AddSystem(this);
    // Components that are already running join now: bodies first, so colliders find them.
    for (RigidBody* b : engine.FindObjectsOfType<RigidBody>())
        if (b->IsActiveAndEnabled()) Add(b);
    for (Collider* c : engine.FindObjectsOfType<Collider>())
        if (c->IsActiveAndEnabled()) Add(c);
    for (FixedJoint* j : engine.FindObjectsOfType<FixedJoint>())
        if (j->IsActiveAndEnabled()) Add(j);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    Impl& w = *impl_;
    for (auto& j : w.joints) {
        w.RemoveConstraint(j.get());
        j->joint->entry_ = nullptr;
    }
    for (auto& e : w.colliders) {
        if (!e || !e->alive) continue;
        if (e->own) w.RemoveFromWorld(e->own.get());  // a rider stops riding, its watcher unset
        e->collider->entry_ = nullptr;
    }
    for (auto& b : w.bodies) {
        BringBulletUpToDate(b.get());
        b->body->velocity_ = V(b->rb->getLinearVelocity());
        b->body->angularVelocity_ = V(b->rb->getAngularVelocity());
        w.RemoveFromWorld(&b->obj);
        b->body->entry_ = nullptr;
    }
    impl_.reset();
    gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

Vector3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(Bt(g));  // leaves bodies that ignore world gravity alone
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [&](int x, int y) {
        if (ignore) impl_->ignoreLayers[x] |= 1u << y;
        else impl_->ignoreLayers[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->ignoreLayers[a] >> b) & 1u;
}

int PhysicsWorld::ColliderCount() const { return impl_->liveColliders; }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::TouchingPairCount() const { return static_cast<int>(impl_->touching.size()); }

// ================================================================ registration

void PhysicsWorld::Add(Collider* c) {
    Impl& w = *impl_;
    if (c->entry_) return;
    uint32_t index;
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(w.colliders.size());
        w.colliders.push_back(std::make_unique<ColliderEntry>());
        w.records.emplace_back();
        w.recordGenerations.push_back(0);
        w.recordShapes.emplace_back();
        w.hearing.push_back(0);
        w.colliderAt.push_back(nullptr);
    }
    ColliderEntry* e = w.colliders[index].get();
    uint32_t generation = e->generation + 1;
    *e = ColliderEntry{};
    e->index = index;
    e->generation = generation;
    e->collider = c;
    e->transform = c->GetTransform();
    e->object = c->GetSceneObject();
    e->alive = true;
    w.hearing[index] = Impl::kHearingUnknown;
    w.colliderAt[index] = c;
    c->entry_ = e;
    ++w.liveColliders;
    w.Attach(e);
}

void PhysicsWorld::Remove(Collider* c) {
    Impl& w = *impl_;
    ColliderEntry* e = c->entry_;
    if (!e) return;
    c->entry_ = nullptr;
    w.Detach(e);
    // The entry stays readable while its exits run; its slot is free only afterwards.
    w.ExitAllPairs(e);
    e->alive = false;
    e->listeners.clear();
    w.hearing[e->index] = 0;
    w.colliderAt[e->index] = nullptr;
    e->shape.reset();
    e->mesh.reset();
    --w.liveColliders;
    w.freeSlots.push_back(e->index);
}

void PhysicsWorld::Changed(Collider* c) {
    Impl& w = *impl_;
    ColliderEntry* e = c->entry_;
    if (!e) return;
    bool isPart = e->home && e->home->body;
    if (w.ShouldBePart(c) != isPart) {
        w.Rehome(e);
        return;
    }
    e->shapeDirty = true;
    if (e->home) w.MarkDirty(e->home);
}

void PhysicsWorld::ListenersChanged(SceneObject* o) {
    for (const auto& c : o->Components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()))
            if (collider->entry_) impl_->hearing[collider->entry_->index] = Impl::kHearingUnknown;
}

void PhysicsWorld::Add(RigidBody* b) {
    Impl& w = *impl_;
    if (b->entry_) return;
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry* be = entry.get();
    be->body = b;
    be->transform = b->GetTransform();
    be->serial = w.nextBodySerial++;
    btRigidBody::btRigidBodyConstructionInfo info(b->Mass(), nullptr, &w.emptyShape);
    auto rb = std::make_unique<btRigidBody>(info);
    be->rb = rb.get();
    be->obj.co = std::move(rb);
    be->obj.body = be;
    be->obj.co->setUserPointer(&be->obj);
    be->rb->setLinearVelocity(Bt(b->velocity_));
    be->rb->setAngularVelocity(Bt(b->angularVelocity_));
    w.bodies.push_back(std::move(entry));
    b->entry_ = be;
    // Colliders already on the object become its parts; those below it now belong to it.
    for (Collider* c : b->GetSceneObject()->GetComponents<Collider>())
        if (c->entry_ && c->entry_->own && w.ShouldBePart(c)) w.Rehome(c->entry_);
    w.RefreshAttachments(b->GetSceneObject(), nullptr);
    w.MarkDirty(&be->obj);
    w.jointsDirty = true;
}

void PhysicsWorld::Remove(RigidBody* b) {
    Impl& w = *impl_;
    BodyEntry* be = b->entry_;
    if (!be) return;
    BringBulletUpToDate(be);
    b->velocity_ = V(be->rb->getLinearVelocity());
    b->angularVelocity_ = V(be->rb->getAngularVelocity());
    b->entry_ = nullptr;
    for (auto& j : w.joints)
        if (j->a == be || j->b == be) {
            w.RemoveConstraint(j.get());
            j->dirty = true;
        }
    w.jointsDirty = true;
    w.RemoveFromWorld(&be->obj);
    w.Unmark(&be->obj);
    // Its parts now stand alone (or join a body further up).
    auto parts = be->obj.parts;
    for (ColliderEntry* e : parts) {
        e->home = nullptr;
        e->child = -1;
        e->shapeDirty = true;
        w.Attach(e);
    }
    be->obj.parts.clear();
    w.RefreshAttachments(b->GetSceneObject(), be);
    std::erase_if(w.bodies, [be](const std::unique_ptr<BodyEntry>& x) { return x.get() == be; });
}

void PhysicsWorld::Changed(RigidBody* b) {
    Impl& w = *impl_;
    BodyEntry* be = b->entry_;
    if (!be) return;
    for (ColliderEntry* e : be->obj.parts) e->shapeDirty = true;
    w.MarkDirty(&be->obj);
}

void PhysicsWorld::Add(FixedJoint* j) {
    Impl& w = *impl_;
    if (j->entry_) return;
    auto entry = std::make_unique<JointEntry>();
    entry->joint = j;
    j->entry_ = entry.get();
    w.joints.push_back(std::move(entry));
    w.jointsDirty = true;
}

void PhysicsWorld::Remove(FixedJoint* j) {
    Impl& w = *impl_;
    JointEntry* je = j->entry_;
    if (!je) return;
    j->entry_ = nullptr;
    w.RemoveConstraint(je);
    std::erase_if(w.joints, [je](const std::unique_ptr<JointEntry>& x) { return x.get() == je; });
}

void PhysicsWorld::Changed(FixedJoint* j) {
    if (!j->entry_) return;
    j->entry_->dirty = true;
    impl_->jointsDirty = true;
}

bool PhysicsWorld::IsConnected(const FixedJoint* j) const {
    impl_->Flush();
    return j->entry_ && j->entry_->constraint;
}

// ================================================================ bodies

Vector3 PhysicsWorld::GetVelocity(const RigidBody* b) const {
    BringBulletUpToDate(b->entry_);
    return b->entry_ ? V(b->entry_->rb->getLinearVelocity()) : b->velocity_;
}

void PhysicsWorld::SetVelocity(RigidBody* b, Vector3 v) {
    BodyEntry* be = b->entry_;
    if (!be || b->IsKinematic()) return;
    Factors(b->Constraints(), be->linearFactor, be->angularFactor);
    be->rb->setLinearVelocity(Bt(v) * be->linearFactor);
    // A move under way hands back the new velocity after its step.
    if (be->restoreVelocity) be->savedVelocity = Bt(v);
}

Vector3 PhysicsWorld::GetAngularVelocity(const RigidBody* b) const {
    BringBulletUpToDate(b->entry_);
    return b->entry_ ? V(b->entry_->rb->getAngularVelocity()) : b->angularVelocity_;
}

void PhysicsWorld::SetAngularVelocity(RigidBody* b, Vector3 w) {
    BodyEntry* be = b->entry_;
    if (!be || b->IsKinematic()) return;
    Factors(b->Constraints(), be->linearFactor, be->angularFactor);
    be->rb->setAngularVelocity(Bt(w) * be->angularFactor);
}

void PhysicsWorld::AddForce(RigidBody* b, Vector3 f, bool impulse) {
    BodyEntry* be = b->entry_;
    if (!be || b->IsKinematic()) return;
    if (impulse) be->rb->applyCentralImpulse(Bt(f));
    else be->rb->applyCentralForce(Bt(f));
}

void PhysicsWorld::MovePosition(RigidBody* b, Vector3 p) {
    if (!b->entry_) return;
    b->entry_->hasMovePos = true;
    b->entry_->movePos = p;
}

void PhysicsWorld::MoveRotation(RigidBody* b, Quaternion q) {
    if (!b->entry_) return;
    b->entry_->hasMoveRot = true;
    b->entry_->moveRot = q.Normalized();
}

void PhysicsWorld::Teleport(RigidBody* b) {
    BodyEntry* be = b->entry_;
    if (!be) return;
    Transform* t = b->GetTransform();
    btTransform pose = Pose(t->Position(), t->Rotation());
    be->rb->setWorldTransform(pose);
    be->rb->setInterpolationWorldTransform(pose);
    be->posePos = t->Position();
    be->poseRot = t->Rotation();
    be->syncedPos = t->Position();
    be->syncedRot = t->Rotation();
    if (be->obj.inWorld) {
        impl_->PlaceColliders(be, true, true);
        if (be->obj.dynamic) impl_->world.updateSingleAabb(be->rb);
        else impl_->PlaceBodyBox(be);
    }
}

Vector3 PhysicsWorld::BodyPosition(const RigidBody* b) const {
    if (!b->entry_ || !b->entry_->obj.inWorld) return b->GetTransform()->Position();
    const BodyEntry* be = b->entry_;
    return be->obj.dynamic ? V(be->rb->getWorldTransform().getOrigin()) : be->posePos;
}

Quaternion PhysicsWorld::BodyRotation(const RigidBody* b) const {
    if (!b->entry_ || !b->entry_->obj.inWorld) return b->GetTransform()->Rotation();
    const BodyEntry* be = b->entry_;
    return be->obj.dynamic ? Q(be->rb->getWorldTransform().getRotation()) : be->poseRot;
}

// ================================================================ stepping

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& w = *impl_;
    if (dt <= 0) return;
    // Scene -> Bullet: what code moved since the last step, then the bodies' moves of this step.
    w.SyncOwnColliders(false);
    w.SyncBodiesFromScene(dt);
    for (auto& j : w.joints) {
        if (!j->constraint) continue;
        // The solver reads both bodies of a joint.
        BringBulletUpToDate(j->a);
        BringBulletUpToDate(j->b);
        if (std::isfinite(j->joint->BreakForce()))
            j->constraint->setBreakingImpulseThreshold(j->joint->BreakForce() * dt);
    }
    w.world.stepSimulation(dt, 0, dt);
    // Bullet -> scene, then the colliders that ride on moved bodies.
    w.SyncBodiesToScene();
    w.SyncOwnColliders(true);
    w.Flush();
    w.BreakJoints();
    w.TriggerPass();
}

// ================================================================ queries

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit) {
    Impl& w = *impl_;
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, 1e6f);
    w.Flush();
    btVector3 from = Bt(origin), to = Bt(origin + dir * length);
    Impl::RayCallback cb(from, to, &w, mask);
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const PhysObject* o = HomeOf(cb.m_collisionObject);
    hit.point = V(cb.m_hitPointWorld);
    hit.normal = V(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = Impl::PartHit(o, cb.childHit);
    hit.rigidBody = o->body ? o->body->body : (o->attached ? o->attached->body : nullptr);
    return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask, bool includeTriggers) {
    Impl& w = *impl_;
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    w.Flush();
    struct Collect final : btBroadphaseAabbCallback {
        std::vector<btBroadphaseProxy*> proxies;
        bool process(const btBroadphaseProxy* p) override {
            proxies.push_back(const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } collect;
    btVector3 r(radius, radius, radius);
    w.broadphase.aabbTest(Bt(center) - r, Bt(center) + r, collect);
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform at(btQuaternion::getIdentity(), Bt(center));
    probe.setWorldTransform(at);
    for (btBroadphaseProxy* p : collect.proxies) {
        const PhysObject* o = HomeOf(p);
        if (!o || (o->trigger && !includeTriggers) || !mask.Contains(o->sceneObject->Layer())) continue;
        ColliderEntry* const* list = o->CollidersBegin();
        for (size_t i = 0; i < o->ColliderCount(); ++i) {
            const ColliderEntry* e = list[i];
            if (w.Touching(&sphere, at, &probe, e->shape.get(), w.ShapeTransform(e), o->co.get()))
                out.push_back(e->collider);
        }
    }
    // Trigger volumes are not in the Bullet world: their boxes are in the trigger records.
    if (includeTriggers && w.triggerObjects > 0) {
        Vector3 lo = center - Vector3(radius, radius, radius), hi = center + Vector3(radius, radius, radius);
        for (auto& slot : w.colliders) {
            const ColliderEntry* e = slot.get();
            if (!e || !e->alive || !e->own || !e->own->built || !e->trigger) continue;
            const TriggerRecord& r = w.records[e->index];
            if (r.min.x > hi.x || lo.x > r.max.x || r.min.y > hi.y || lo.y > r.max.y || r.min.z > hi.z || lo.z > r.max.z)
                continue;
            if (!mask.Contains(e->collider->GetSceneObject()->Layer())) continue;
            if (w.Touching(&sphere, at, &probe, e->shape.get(), w.ShapeTransform(e), e->own->co.get()))
                out.push_back(e->collider);
        }
    }
    return out;
}

CollisionFlags PhysicsWorld::MoveCharacter(CharacterController* cc, Vector3 motion) {
    Impl& w = *impl_;
    Transform* t = cc->GetTransform();
    ColliderEntry* e = cc->entry_;
    int flags = CollisionNone;
    Vector3 before = t->Position();
    if (!e) {
        t->SetPosition(before + motion);
    } else if (motion.Magnitude() >= cc->MinMoveDistance()) {
        w.Flush();
        const float skin = std::max(0.0f, cc->SkinWidth());
        const float cosSlope = std::cos(MathUtil::Clamp(cc->SlopeLimit(), 0.0f, 90.0f) * MathUtil::Deg2Rad);
        // The capsule's centre as its transform stands now (code may have moved it since the step).
        if (!(t->Position() == e->pos) || !(t->Rotation() == e->rot)) w.PlaceOwn(e, t->Position(), t->Rotation(), true);
        Vector3 start = V(Impl::OwnShapePose(e).getOrigin());
        Vector3 pos = start;
        Vector3 horizontal(motion.x, 0, motion.z);
        float rise = std::max(0.0f, motion.y);
        float fall = std::max(0.0f, -motion.y);
        bool canStep = cc->IsGrounded() && horizontal.SqrMagnitude() > 1e-10f;
        float step = canStep ? std::max(0.0f, cc->StepOffset()) : 0.0f;
        float climbStart = pos.y;
        if (rise + step > 0) w.Slide(e, pos, Vector3(0, rise + step, 0), skin, cosSlope, Impl::Pass::Up, flags);
        float stepped = std::max(0.0f, (pos.y - climbStart) - rise);
        w.Slide(e, pos, horizontal, skin, cosSlope, Impl::Pass::Side, flags);
        if (stepped + fall > 0) w.Slide(e, pos, Vector3(0, -(stepped + fall), 0), skin, cosSlope, Impl::Pass::Down, flags);
        Vector3 delta = pos - start;
        t->SetPosition(before + delta);
        w.PlaceOwn(e, t->Position(), t->Rotation(), true);
    }
    Vector3 moved = t->Position() - before;
    float dt = Time::DeltaTime();
    cc->velocity_ = dt > 0 ? moved / dt : Vector3::Zero();
    cc->flags_ = static_cast<CollisionFlags>(flags);
    return cc->flags_;
}

}  // namespace Platform
