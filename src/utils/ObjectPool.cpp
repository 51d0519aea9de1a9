/*
 * Makes instances ahead of time, hands them out by id and takes them back. OnCreate fills one
 * queue per definition; GetObject takes from the front of a queue or instantiates when it is
 * empty, and PoolObject appends to the back. The deactivation caller on each object links the two:
 * GetObject arms it, and disabling the object then leads to PoolObject. The static functions reach
 * the queues through the shared instance reference.
 */
#include "utils/ObjectPool.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "utils/GenericCoroutines.h"
#include "utils/PoolObjectDeactivationCaller.h"

namespace CorvaleResources::CorvaleUtils {

using Platform::Engine;
using Platform::Log;
using Platform::Ref;
using Platform::SceneObject;

void ObjectPool::Register(Platform::TypeRegistry& r) {
    r.AddRecord<ObjectDefinition>("ObjectDefinition")
        .Field("id", &ObjectDefinition::id)
        .Field("go", &ObjectDefinition::go)
        .Field("qty", &ObjectDefinition::qty);
    r.AddComponent<ObjectPool>("ObjectPool").Field("objects", &ObjectPool::objects);
}

void ObjectPool::OnCreate() {
    if (!instance) {
        instance = this;
        registered_ = true;
    } else if (instance.Get() != this) {
        // registered_ is still false here, so OnDestroy of this extra pool prints no count line.
        Engine::Get().Destroy(GetSceneObject());
        return;
    }
    Platform::Transform* own = GetTransform();
    for (size_t i = 0; i < objects.size(); ++i) {
        ObjectDefinition& def = objects[i];
        // With ids a, b, a, c, the entries a and b are set up, the second a is logged and c is
        // never reached.
        if (definitionsById.count(def.id)) {
            Log::Error("[ObjectPool] The id " + def.id +
                       " is defined twice; it and the definitions after it are left out.");
            return;
        }
        // The list is made even when there is no template or qty is 0, so the id is known and can
        // be filled later.
        auto& list = pool[def.id];
        definitionsById[def.id] = i;
        definitionOrder.push_back(def.id);
        if (!def.go) continue;
        for (int n = 0; n < def.qty; ++n) {
            SceneObject* o = Engine::Get().Instantiate(def.go.tmpl, own->Position(),
                                                       Platform::Quaternion::Identity(), own);
            if (!o) break;  // the template's error is logged
            o->SetName(def.id);
            if (!o->GetComponent<PoolObjectDeactivationCaller>())
                o->AddComponent<PoolObjectDeactivationCaller>();
            // The caller is not activated yet, so this deactivation does not file the object; the
            // next line does.
            o->SetActive(false);
            list.emplace_back(o);
        }
    }
}

void ObjectPool::OnDestroy() {
    // Ends the pending ReparentLater routines that run on this pool.
    StopAllRoutines();
    if (!registered_) return;  // a second pool that removed itself
    std::string text = "[ObjectPool] Instantiations: ";
    for (size_t i = 0; i < definitionOrder.size(); ++i) {
        const ObjectDefinition& def = objects[definitionsById[definitionOrder[i]]];
        text += (i ? ", " : "") + def.id + " = " + std::to_string(def.instantiations);
    }
    Log::Info(text);
}

int ObjectPool::WaitingCount(const std::string& name) const {
    auto it = pool.find(name);
    if (it == pool.end()) return 0;
    // Destroyed objects stay in the list until TakeFirst reaches them, so only live references are
    // counted.
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const Ref<SceneObject>& r) { return r.Get(); }));
}

const ObjectPool::ObjectDefinition* ObjectPool::Definition(const std::string& id) const {
    auto it = definitionsById.find(id);
    return it == definitionsById.end() ? nullptr : &objects[it->second];
}

SceneObject* ObjectPool::TakeFirst(std::deque<Ref<SceneObject>>& list) {
    while (!list.empty()) {
        SceneObject* o = list.front().Get();
        list.pop_front();
        if (o) return o;  // destroyed while waiting: dropped
    }
    return nullptr;
}

SceneObject* ObjectPool::GetObject(const std::string& name, Platform::Vector3 position,
                                   Platform::Quaternion rotation) {
    return GetObject(name, position, rotation, true);
}

// With qty 2 and nothing returned, the first two calls empty the list and the third instantiates,
// raising the id's count to 1.
SceneObject* ObjectPool::GetObject(const std::string& name, Platform::Vector3 position,
                                   Platform::Quaternion rotation, bool activate) {
    const std::string shown = name.empty() ? "<empty>" : name;
    ObjectPool* p = instance.Get();
    auto missing = [&] {
        Log::Error("There is not an Object of name " + shown + " in pool.");
        return nullptr;
    };
    if (!p) return missing();
    auto it = p->pool.find(name);
    if (it == p->pool.end()) return missing();
    SceneObject* o = TakeFirst(it->second);
    if (!o) {
        auto def = p->definitionsById.find(name);
        // A list that PoolObject made for a name of no id has no template to make more from.
        if (def == p->definitionsById.end()) return missing();
        ObjectDefinition& d = p->objects[def->second];
        if (!d.go) return missing();
        o = Engine::Get().Instantiate(d.go.tmpl, position, rotation);
        if (!o) return nullptr;  // the template's error is logged
        o->SetName(name);
        ++d.instantiations;
    } else {
        // The pose is set before activation, so code that runs on enabling already sees the new
        // place.
        o->GetTransform()->SetPositionAndRotation(position, rotation);
        o->SetActive(activate);
    }
    auto* caller = o->GetComponent<PoolObjectDeactivationCaller>();
    // Covers new instances, and objects filed through PoolObject that never had the component.
    if (!caller) caller = o->AddComponent<PoolObjectDeactivationCaller>();
    caller->Activate();
    return o;
}

void ObjectPool::PoolObject(SceneObject* go) {
    if (!go || go->IsDestroyed()) return;
    // Filed here, not again by the deactivation this call makes.
    if (auto* caller = go->GetComponent<PoolObjectDeactivationCaller>()) caller->activated = false;
    // Comes before the pool checks, so the object is switched off even when it cannot be filed.
    go->SetActive(false);
    ObjectPool* p = instance.Get();
    if (!p || !p->GetSceneObject()->ActiveInHierarchy()) return;
    auto& list = p->pool[go->Name()];
    // Filing an object twice would let two GetObject calls hand out the same one.
    if (std::any_of(list.begin(), list.end(), [go](const Ref<SceneObject>& r) { return r.Get() == go; }))
        return;
    p->StartRoutine(ReparentLater(Ref<SceneObject>(go), Ref<ObjectPool>(p)));
    list.emplace_back(go);
}

// Holds references, not raw pointers, since the object or the pool may be destroyed during the
// delay.
Platform::Routine ObjectPool::ReparentLater(Ref<SceneObject> go, Ref<ObjectPool> pool) {
    co_await GenericCoroutines::WaitForSeconds(kReparentDelay);
    SceneObject* o = go.Get();
    ObjectPool* p = pool.Get();
    if (o && p) o->GetTransform()->SetParent(p->GetTransform(), true);
}

}  // namespace CorvaleResources::CorvaleUtils
