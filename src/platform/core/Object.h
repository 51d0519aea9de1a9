#pragma once
#include <cstdint>
#include <vector>

namespace Platform {

// A generational id: `index` names a slot of the object table, `generation` the tenant of that slot.
// An id whose generation no longer matches its slot names an object that was destroyed.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never handed out, so a default id is always absent
    constexpr bool operator==(const ObjectId&) const = default;
};

// Base of everything a checked reference can point at (scene objects and components).
// The object table maps ids to live objects; destruction bumps the slot's generation at once, so
// every stored Ref to the object resolves to nothing from that moment, although the memory itself
// is released only at the end of the frame.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // False from the moment the object is destroyed (or marked for destruction).
    bool IsAlive() const { return IsAlive(id_); }

    // Every checked reference asks this on every use, so it reads one array of four-byte
    // generations and nothing else: a slot's generation is bumped when its tenant goes and is
    // handed to the next tenant only then, so an id matches its slot exactly while its object lives.
    static bool IsAlive(ObjectId id) {
        return id.index < generations_.size() && generations_[id.index] == id.generation;
    }
    static Object* Resolve(ObjectId id) { return IsAlive(id) ? objects_[id.index] : nullptr; }
    // Asks for the table's entry of `id` (CacheHint), for a loop that will check it soon.
    static void PrefetchSlot(ObjectId id) {
        if (id.index < generations_.size()) __builtin_prefetch(&generations_[id.index]);
    }

protected:
    // Makes the object absent for every reference; safe to call twice.
    void Retire();

private:
    // The object table, slot by slot: the tenant's generation and the tenant (null in a free slot).
    // Slot 0 stays empty. Slots are reused through a free list; a slot's generation only grows.
    static inline std::vector<uint32_t> generations_;
    static inline std::vector<Object*> objects_;
    static inline std::vector<uint32_t> freeSlots_;

    ObjectId id_;
};

}  // namespace Platform
