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
    ITriggerListener() { ++made_; }
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    // Once per physics step while the pair keeps touching (not in the step of the enter).
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

    // How many listeners have been made, not counting those that report their own changes: when
    // it moves, any object may have gained a listener, and the physics world forgets what it
    // knew about who hears. A listener is always made just before it is added to its object.
    static uint64_t Made() { return made_; }

protected:
    // For listeners that tell the physics world themselves whenever what they hear changes
    // (PhysicsWorld::ListenersChanged).
    struct SelfReporting {};
    explicit ITriggerListener(SelfReporting) {}

private:
    inline static uint64_t made_ = 0;
};

}  // namespace Platform
