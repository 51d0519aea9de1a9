#pragma once
#include <cstdint>

namespace Platform {

class Collider;

// Implemented by components that want to hear about their object's trigger volumes (a component
// derives from Component and from this). Who hears what is written once, in PhysicsWorld.h
// ("Trigger rule"). `other` is the collider on the other side of the pair; the pointer is good
// until the end of the frame, and in an exit caused by destroying it, `other` is already absent
// for every reference (IsAlive() is false) while its fields can still be read.
class ITriggerListener {
public:
    ITriggerListener() { ++changes_; }
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    // Once per physics step while the pair keeps touching (not in the step of the enter).
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

    // Moves whenever some object may have gained a listener, or a listener may have started or
    // stopped hearing a kind of event, without the physics world being told which object: when
    // it moves, the world forgets what it knew about who hears. Making a listener moves it (a
    // listener is always made just before it is added to its object), except for listeners that
    // report their own changes.
    static uint64_t Changes() { return changes_; }

protected:
    // For listeners that tell the physics world themselves whenever what they hear changes
    // (PhysicsWorld::ListenersChanged).
    struct SelfReporting {};
    explicit ITriggerListener(SelfReporting) {}

private:
    inline static uint64_t changes_ = 0;
};

}  // namespace Platform
