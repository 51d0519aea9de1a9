/*
 * Looks up a pressed key's binding by name in the type registry and calls the operation on a
 * running component. BeginFrame passes each binding whose key went down to Call, which warns when
 * nothing matches.
 */
#include "platform/app/DebugKeys.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"

namespace Platform {

DebugKeys::DebugKeys(Engine& engine, std::vector<Binding> bindings)
    : engine_(engine), bindings_(std::move(bindings)) {
    engine_.AddSystem(this);
}

DebugKeys::~DebugKeys() {
    engine_.RemoveSystem(this);
}

void DebugKeys::BeginFrame() {
    for (const Binding& b : bindings_)
        if (Input::GetKeyDown(b.key)) Call(b);
}

bool DebugKeys::Call(const Binding& b) {
    const ComponentType* type = TypeRegistry::Get().FindComponent(b.component);
    // An unknown type leaves op null just as an unknown operation does, so both end in the same
    // warning.
    const OperationInfo* op = type ? type->FindOperation(b.operation) : nullptr;
    if (!op) {
        Log::Warning("Debug key " + b.key + ": no operation " + b.component + "." + b.operation);
        return false;
    }
    // Call is static and has no engine_, so it asks for the current engine's objects.
    for (Component* c : Engine::Get().FindObjectsOfType<Component>()) {
        if (c->TypeName() != b.component || !c->IsActiveAndEnabled()) continue;
        Log::Info("Debug key " + b.key + ": " + b.component + "." + b.operation);
        op->call(c, AuthoredArgument{});
        return true;
    }
    Log::Warning("Debug key " + b.key + ": no " + b.component + " is running");
    return false;
}

}  // namespace Platform
