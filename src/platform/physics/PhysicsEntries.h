#pragma once
// What the physics world keeps per collider, body and joint (its entries), and the homes they live
// in: Bullet's collision objects. Internal to platform/physics.
//
// Each entry puts the fields that every step reads or writes first, in the order the passes use
// them: with thousands of bodies, each cache line of an entry is a miss in every pass. The
// static_asserts below hold what the passes' cache hints rely on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/CacheHint.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsRecords.h"

namespace Platform {

class Collider;
class RigidBody;
class FixedJoint;
class SceneObject;
class Transform;

namespace PhysicsDetail {

struct BodyEntry;
struct ColliderEntry;

// One tracked object: a rigid body (with the colliders on its object as parts) or one collider of
// its own (a trigger, a collider without a body on its object, a character controller): its home.
// Each has a Bullet collision object; all but trigger volumes are in the Bullet world while built.
struct PhysObject {
    // What every step reads first (bodies keep this at their front; see BodyEntry).
    std::vector<ColliderEntry*> parts;  // a body's colliders
    bool inWorld = false;               // in the Bullet world (trigger volumes never are)
    bool built = false;                 // made from its components' fields and tracked
    bool dirty = false;
    // Filter data, set when built (changes rebuild it).
    bool trigger = false;
    bool dynamic = false;
    bool character = false;
    bool reports = false;                       // belongs to a body or is a character: can make trigger pairs
    std::unique_ptr<btCollisionObject> co;      // a btRigidBody for bodies
    std::unique_ptr<btCompoundShape> compound;  // bodies with several parts or an offset part
    BodyEntry* body = nullptr;                  // set for a body's object
    ColliderEntry* single = nullptr;            // set for a collider's own object
    const BodyEntry* attached = nullptr;        // the body it belongs to
    SceneObject* sceneObject = nullptr;         // whose layer filters it

    ColliderEntry* const* CollidersBegin() const { return single ? &single : parts.data(); }
    size_t ColliderCount() const { return single ? 1 : parts.size(); }
};

// As with bodies, what the step's passes use comes first.
struct ColliderEntry {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool alive = false;
    bool trigger = false;        // as last built
    bool upright = false;        // character controllers: never tilted
    bool homeDirty = false;      // own homes: mirrors own->dirty, so the sync passes skip a load
    bool poseOnly = false;       // a built trigger volume: its pose lives here only (not in Bullet)
    uint8_t layer = kLayerNone;  // its object's layer as last seen (see RefreshLayers)
    // The shape's world-scaled numbers, for the trigger pass's own tests.
    uint8_t kind = kShapeOther;
    int upAxis = 1;
    int child = -1;  // index in the home's compound; -1 when the shape is the home's own
    PhysObject* home = nullptr;
    Transform* transform = nullptr;  // the collider's (fixed for a component's life)
    // Standing alone: the transform's WorldStamp when its pose and scale were last found equal to
    // `pos`, `rot` and `scale` below (0: not since they were last written), so that a collider that
    // stays where it is costs the sync passes one comparison.
    uint64_t stampSeen = 0;
    float radius = 0, halfHeight = 0;
    Vector3 half;
    Vector3 centerScaled;  // the centre offset with the world scale applied (object axes)
    // Pose of the collider's transform when last placed (own homes only; see OwnShapePose).
    Vector3 pos;
    Quaternion rot;
    Vector3 scale{1, 1, 1};
    const Transform* parentSeen = nullptr;
    // A rider: a trigger volume on a body's own object, or on a child of it whose local values have
    // not changed since it started riding. The body's pass places it from the body's pose and its
    // Placement (see Riders.cpp), so the step reads neither its transform nor this entry; `pos` and
    // `rot` above are left as they were until it stops riding.
    BodyEntry* ridesOn = nullptr;

    Collider* collider = nullptr;
    int ownSlot = -1;                      // place in the world's list of colliders standing alone
    std::unique_ptr<PhysObject> own;       // the home when the collider stands alone
    std::unique_ptr<btTriangleMesh> mesh;  // declared first: the shape refers to it
    std::unique_ptr<btCollisionShape> shape;
    bool shapeDirty = true;
    bool builtForDynamic = false;
};

// The sync passes ask for the first two lines of a standing-alone collider's entry ahead of its
// turn: what they read of it each step.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ColliderEntry, parentSeen) + sizeof(ColliderEntry::parentSeen) <= 2 * CacheHint::kLine,
              "the fields a step reads of a collider fit the lines the sync passes ask for");
#pragma GCC diagnostic pop

// What a body's pass needs to write the record of one of the body's colliders (a part, or a rider),
// copied from the collider's entry when the body is built or the rider mounts. Kept with the body,
// in the order the pass takes them, so that moving a body reads none of its colliders' entries.
struct Placement {
    uint32_t index = 0;  // the collider's, and its record's
    uint8_t kind = kShapeOther;
    uint8_t upAxis = 1;
    bool onChild = false;  // a rider on a child of the body, placed through its local values
    bool atBody = false;   // a sphere rider without offsets: its centre is the body's position
    float radius = 0, halfHeight = 0;
    Vector3 half;
    Vector3 center;  // the entry's centerScaled
    Vector3 localPos;
    Quaternion localRot;
    ColliderEntry* entry = nullptr;
};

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
    // Kinematic bodies: their pose and the velocities of this step's move. Bullet's copy is brought
    // up to date (BringBulletUpToDate) only when Bullet is about to read it: a contact pair with a
    // dynamic body, a ray or sweep that reaches the body, a joint. A fish swimming in open water
    // then costs Bullet's body nothing in a step.
    Vector3 posePos;
    Quaternion poseRot;
    Vector3 linear, angular;
    // Kinematic bodies: the fat box last given to Bullet's broadphase, larger than the shapes so
    // that a body moving a little each step is given a new one only every few steps.
    Vector3 fatMin, fatMax;
    // The parts' placements (in the order of obj.parts, as last built), then the riders'.
    std::vector<Placement> placements;
    uint32_t partPlacements = 0;
    // Read when built or when a move needs Bullet.
    RigidBody* body = nullptr;
    int serial = 0;             // names the body in proxy filter words
    btRigidBody* rb = nullptr;  // obj.co
    btVector3 savedVelocity{0, 0, 0}, savedAngular{0, 0, 0};
    btVector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};

    btTransform Pose() const { return btTransform(Bt(poseRot), Bt(posePos)); }
};

// The hot front of a body's entry, which the sync passes ask for five lines ahead: everything up
// to the placements' count.
inline constexpr size_t kBodyEntryHotLines = 5;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(BodyEntry, obj) == 0, "a body's home leads its entry");
static_assert(offsetof(BodyEntry, body) <= kBodyEntryHotLines * CacheHint::kLine,
              "the fields a step reads of a body fit the lines the sync passes ask for");
#pragma GCC diagnostic pop

struct JointEntry {
    FixedJoint* joint = nullptr;
    std::unique_ptr<btFixedConstraint> constraint;
    BodyEntry* a = nullptr;
    BodyEntry* b = nullptr;  // nullptr: held to the world
    bool dirty = true;
};

}  // namespace PhysicsDetail
}  // namespace Platform
