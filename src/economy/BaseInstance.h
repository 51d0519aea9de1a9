#pragma once
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace Corvale::Brinholt {

// Base of a component of which a scene holds one: `class CurrencyManager : public
// BaseInstance<CurrencyManager>`. Instance() finds the first active T among the loaded scenes on
// first use (and again once the one found has been destroyed) and keeps it. It never creates a
// component and never checks for a second one; with none loaded it returns nullptr.
template <class T>
class BaseInstance : public Platform::Component {
public:
    static T* Instance() {
        if (T* found = instance.Get()) return found;
        instance = Platform::Engine::Get().FindFirstObjectOfType<T>();
        return instance.Get();
    }

private:
    static inline Platform::Ref<T> instance;
};

}  // namespace Corvale::Brinholt
