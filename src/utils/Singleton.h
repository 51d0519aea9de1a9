#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace CorvaleResources::CorvaleUtils {

// Base of a component of which one instance should exist: `class Music : public Singleton<Music>`.
// Instance() finds one among the loaded scenes, or creates one on a new object named
// "<full type name> (Singleton)" that is kept across scene loads. Once any T instance is destroyed
// or the game quits, Instance() returns nothing for the rest of the run (callers must allow for
// that). The static state exists once per T.
template <class T>
class Singleton : public Platform::Component {
public:
    static T* Instance() {
        if (shuttingDown) return nullptr;
        std::lock_guard lock(m_Lock);
        if (!instance) instance = Platform::Engine::Get().FindFirstObjectOfType<T>();
        if (!instance) {
            Platform::SceneObject* obj = Platform::Engine::Get().CreateObject(TypeName() + " (Singleton)");
            instance = obj->AddComponent<T>();
            Platform::Engine::Get().KeepAcrossSceneLoads(obj);
        }
        return instance.Get();
    }
    // For tests: a new run starts with a clean slate.
    static void ResetForTests() {
        shuttingDown = false;
        instance.Reset();
    }
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }

protected:
    void OnDestroy() override { shuttingDown = true; }
    void OnApplicationQuit() override { shuttingDown = true; }

private:
    static inline bool shuttingDown = false;
    // No thread of the game calls Instance() concurrently, but the lock keeps the find-or-create
    // steps whole if one ever does.
    static inline std::mutex m_Lock;
    static inline Platform::Ref<T> instance;
};

}  // namespace CorvaleResources::CorvaleUtils
