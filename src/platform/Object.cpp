/*
 * Hands each Object a slot in a table and an id that stops resolving once the object is retired.
 * The constructor takes a free slot or appends one, and Retire gives the slot back under a new
 * generation. Resolve compares generations before it returns the pointer.
 */
#include "platform/Object.h"

namespace Platform {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool live = false;
};
// The object table. Slots are reused through a free list; a slot's generation only grows.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[index];
    s.object = this;
    s.live = true;
    id_ = {index, s.generation};
}

Object::~Object() { Retire(); }

void Object::Retire() {
    auto& slots = Slots();
    Slot& s = slots[id_.index];
    // The destructor comes here again after an earlier Retire, when the slot may already have a
    // new tenant; the generation check leaves that one alone.
    if (!s.live || s.generation != id_.generation) return;
    s.live = false;
    s.object = nullptr;
    // The id {5, 1} goes stale here, and the next tenant of slot 5 gets {5, 2}.
    ++s.generation;
    FreeSlots().push_back(id_.index);
}

bool Object::IsAlive(ObjectId id) {
    auto& slots = Slots();
    return id.index < slots.size() && slots[id.index].live && slots[id.index].generation == id.generation;
}

Object* Object::Resolve(ObjectId id) { return IsAlive(id) ? Slots()[id.index].object : nullptr; }

}  // namespace Platform
