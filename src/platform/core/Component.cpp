/*
 * Connects a component to its owning scene object, the engine's routines and the type registry.
 * Changes of state and new routines are ignored once the component is destroyed.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return owner_ ? owner_->GetTransform() : nullptr;
}

const std::string& Component::Name() const {
    return owner_->Name();
}

bool Component::CompareTag(const std::string& tag) const {
    return owner_ && owner_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    // Until the object is placed only the flag is stored; after that the engine is told of each
    // change.
    if (owner_ && owner_->placed_) Engine::Get().Refresh(this);
}

const std::string& Component::TypeName() const {
    static const std::string none;
    // typeid(*this) gives the most derived type. A found entry is kept, while a failed lookup is
    // repeated on the next call.
    if (!type_) type_ = TypeRegistry::Get().FindComponent(typeid(*this));
    return type_ ? type_->name : none;
}

RoutineId Component::StartRoutine(Routine routine) {
    if (destroyed_ || !owner_ || !owner_->ActiveInHierarchy()) return {};
    return Engine::Get().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    Engine::Get().StopRoutine(this, id);
}

void Component::StopAllRoutines() {
    Engine::Get().DropRoutines(this);
}

}  // namespace Platform
