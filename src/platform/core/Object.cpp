/*
 * Gives each object a table slot when it is constructed and frees that slot when it retires,
 * reusing the most recently freed slot first.
 */
#include "platform/core/Object.h"

namespace Platform {

Object::Object() {
    if (generations_.empty()) {
        generations_.push_back(1);
        objects_.push_back(nullptr);
    }
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(generations_.size());
        generations_.push_back(1);
        objects_.push_back(nullptr);
    }
    objects_[index] = this;
    id_ = {index, generations_[index]};
}

Object::~Object() {
    Retire();
}

void Object::Retire() {
    // Keeps the destructor from freeing the slot again after an earlier Retire, which would give
    // two objects one slot.
    if (!IsAlive(id_)) return;
    objects_[id_.index] = nullptr;
    ++generations_[id_.index];
    freeSlots_.push_back(id_.index);
}

}  // namespace Platform
