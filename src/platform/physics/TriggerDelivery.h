#pragma once
// Enter, stay and exit: the touching trigger pairs of one step compared with those of the last,
// and the events delivered to the listeners on the trigger colliders' objects (the rule is in
// PhysicsWorld.h). Keeps, by collider index, which kinds of event anybody on the collider's object
// may hear and who they are (the listener cache), so that a step's events read small arrays
// instead of the colliders' objects.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

class Collider;
class Component;
class ITriggerListener;
class SceneObject;
class TriggerEventSender;

namespace PhysicsDetail {

class TriggerDelivery {
public:
    // A touching pair. `sides` bit 0: the lower-indexed collider is a trigger (its object hears),
    // bit 1: the higher one is.
    struct Touch {
        uint64_t key;
        uint32_t genLow, genHigh;
        uint8_t sides;
        bool announced;  // its enter was delivered (pairs found this step wait for their event)
        // This step's stay, left out of the step's events because nobody heard stays on either
        // side when the pairs were compared (see Deliver).
        bool quiet = false;
    };

    // One more collider index.
    void Grow();
    // The collider now in slot `index`; nobody is known to hear it yet.
    void Join(uint32_t index, uint32_t generation, Collider* collider, SceneObject* object);
    // Delivers now the exits of every announced pair of the collider leaving slot `index` (it is
    // still joined while they run), then forgets it.
    void Leave(uint32_t index, uint32_t generation);
    // What the listeners on the collider's object hear may have changed.
    void ListenersChanged(uint32_t index) {
        hearing_[index] = kHearingUnknown;
        ++hearingRaised_;
    }

    // Room for `most` of this step's touching pairs, to be written in key order; then FoundCount
    // with how many were, then Deliver.
    Touch* FoundThisStep(size_t most) {
        found_.resize(most);
        return found_.data();
    }
    void FoundCount(size_t count) { found_.resize(count); }
    // The pairs found this step against the last step's, and their events delivered. Listeners
    // may create, destroy or deactivate colliders meanwhile (Join and Leave are called then).
    void Deliver();

    size_t TouchingCount() const { return touching_.size(); }

    // The listener cache rebuilt from the objects and compared with what is kept: "" when they
    // agree, else the first difference.
    std::string CheckListenerCache() const;

private:
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        uint8_t sides;
        uint32_t low, genLow, high, genHigh;
        uint32_t at;  // index in `touching_` when made (enter and stay)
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
        bool operator==(const ListenerSlot&) const = default;
    };
    // The kinds of event (bit 1 << EventKind, as TriggerEventSender's kHears bits) that some
    // listener on the collider's object may hear; kHearingUnknown until its listener list is built
    // and again whenever that may have changed. A byte each: the array stays in cache between
    // steps, and an event nobody hears costs the read of a byte per side.
    static constexpr uint8_t kHearingUnknown = 0x0F;

    bool Joined(uint32_t index, uint32_t generation) const {
        return index < colliderAt_.size() && colliderAt_[index] && generations_[index] == generation;
    }
    static uint8_t KindBit(EventKind kind) { return uint8_t(1u << uint8_t(kind)); }
    bool Hears(uint32_t index, EventKind kind);
    void RefreshHearing();
    static uint8_t ListListeners(const SceneObject* object, std::vector<ListenerSlot>& out);
    void Notify(uint32_t index, EventKind kind, Collider* other);
    void DeliverOne(EventKind kind, uint32_t low, uint32_t high, uint32_t genHigh, uint8_t sides);
    static bool SameTouch(const Touch& a, const Touch& b);
    void Diff();
    bool HeardAtDiff(const Touch& t) const;
    size_t WithQuietStays(size_t from, uint64_t after);
    void CheckQuiet(uint64_t after, uint64_t before) const;
    Touch* FindTouch(uint64_t key, uint32_t genLow, uint32_t genHigh);

    std::vector<Touch> touching_, found_;  // sorted by key
    std::vector<Event> events_;            // the first eventCount_ are this step's
    std::vector<Event> spelledOut_;        // the rest of a step's events with its quiet stays
    size_t eventCount_ = 0;
    bool anyQuiet_ = false;  // this step's diff left out a stay
    uint64_t lastQuietKey_ = 0;
    // By collider index.
    std::vector<uint8_t> hearing_;
    std::vector<Collider*> colliderAt_;  // nullptr: no collider in the slot
    std::vector<SceneObject*> objects_;
    std::vector<uint32_t> generations_;
    std::vector<std::vector<ListenerSlot>>
        listeners_;  // in component order, senders hearing nothing left out

    uint64_t listenerChangesSeen_ = 0;  // ITriggerListener::Changes() when `hearing_` was last trusted
    uint64_t removals_ = 0;             // colliders that have left
    // Moves whenever an entry of `hearing_` may gain a kind (made unknown); every other write of it
    // only takes kinds away.
    uint64_t hearingRaised_ = 0;
    bool touchingEdited_ = false;  // pairs were removed since the last diff
};

}  // namespace PhysicsDetail
}  // namespace Platform
