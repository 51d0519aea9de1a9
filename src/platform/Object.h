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

    static bool IsAlive(ObjectId id);
    static Object* Resolve(ObjectId id);

protected:
    // Makes the object absent for every reference; safe to call twice.
    void Retire();

private:
    ObjectId id_;
};

}  // namespace Platform
