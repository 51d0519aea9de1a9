#pragma once
#include <cstdint>
#include <string>

#include "platform/core/ComponentTypeIds.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {

class SceneObject;
class Transform;
class Engine;

// Identifies a routine started on a component, for StopRoutine.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// Base of every component. The lifecycle (see docs/architecture.md, "Lifecycle"):
//   OnCreate      once, when the scene object is first active in the hierarchy (even if the
//                 component itself is disabled); objects created inactive wait until activated.
//   OnEnable      each time the component becomes enabled while its object is active.
//   OnStart       once, at the next phase boundary after the first OnEnable: before the physics
//                 steps, the per-frame update or the late update, whichever the frame reaches first.
//   OnPhysicsStep every physics step (fixed step length; Time::DeltaTime is the step length inside).
//   OnUpdate      every frame.
//   OnLateUpdate  every frame, after all OnUpdate calls and the timed routines.
//   OnDisable     each time it stops being enabled-and-active, and before OnDestroy.
//   OnDestroy     once, when it or its object is destroyed (if OnCreate ran).
// Within a phase, components run in the order in which their OnStart ran. A component created or
// enabled during a phase does not take part in that phase. A component that does not override one
// of the three per-frame hooks costs nothing in that phase after the first call.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* GetSceneObject() const { return owner_; }
    Transform* GetTransform() const;
    const std::string& Name() const;
    bool CompareTag(const std::string& tag) const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, not destroyed: the component takes part in
    // the frame phases.
    bool IsActiveAndEnabled() const { return running_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Starts a routine owned by this component; its first step runs inside this call. Does nothing
    // (and returns an empty id) when the component is not alive or its object is inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // The authored type name this component was registered under ("" for unregistered types).
    const std::string& TypeName() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() { unusedPhases_ |= kPhysicsPhase; }
    virtual void OnUpdate() { unusedPhases_ |= kUpdatePhase; }
    virtual void OnLateUpdate() { unusedPhases_ |= kLatePhase; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Once, on every live component, when the game quits (before the objects are destroyed).
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class ComponentTypeIds;
    static constexpr uint8_t kPhysicsPhase = 1, kUpdatePhase = 2, kLatePhase = 4;

    SceneObject* owner_ = nullptr;
    mutable const struct ComponentType* type_ = nullptr;  // looked up on first use
    bool enabled_ = true;
    bool created_ = false;  // OnCreate ran
    bool running_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;  // OnStart ran
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool excludedFromPhases_ = false;                                   // the transform, which has no hooks
    uint8_t unusedPhases_ = 0;                                          // hooks found not overridden
    uint8_t inPhaseLists_ = 0;                                          // lists this component is in
    mutable ComponentTypeIds::Id typeId_ = ComponentTypeIds::kUnknown;  // exact type; set on first lookup
    uint32_t routineCount_ = 0;
    uint64_t startSerial_ = 0;  // place among all OnStart calls of the engine: a phase runs in this order
};

template <class T>
T* ComponentTypeIds::Cast(Component* c) {
    const std::vector<int32_t>& entries = Table<T>::entries;
    const Id id = c->typeId_;
    if (id < entries.size()) {
        const int32_t offset = entries[id];
        if (offset != kUnseen) {
            T* t = offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
#ifndef NDEBUG
            if (t != dynamic_cast<T*>(c)) Mismatch(typeid(T).name());
#endif
            return t;
        }
    }
    return Learn<T>(c);
}

template <class T>
T* ComponentTypeIds::Learn(Component* c) {
    if (c->typeId_ == kUnknown) c->typeId_ = OfComponent(c);
    const Id id = c->typeId_;
    std::vector<int32_t>& entries = Table<T>::entries;
    if (entries.size() <= id) entries.resize(static_cast<size_t>(id) + 1, kUnseen);
    T* t = dynamic_cast<T*>(c);
    entries[id] = t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : kNotA;
    return t;
}

}  // namespace Platform
