#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/core/Vector3.h"

namespace Platform {
class SceneObject;
class TypeRegistry;
}  // namespace Platform

namespace CorvaleResources::CorvaleUtils {

// Keeps inactive, reusable scene objects under string ids, so objects that come and go often are
// made ahead of play. One pool runs at a time (the first one created; a later one destroys its own
// object) and is reached through the static functions. An object's pool id is its name: the pool
// names every instance it makes with its id.
// An object is waiting (inactive, in its id's list, under the pool), handed out (its
// PoolObjectDeactivationCaller activated, in no list) or returning (inactive, in its list, put
// under the pool 0.1 s of game time after it was filed). Deactivating a handed-out object files it.
class ObjectPool : public Platform::Component {
public:
    // One id's entry, authored inside the pool.
    struct ObjectDefinition : Platform::AuthoredRecord {
        std::string id;
        Platform::TemplateRef go;
        int qty = 0;             // made when the pool is created
        int instantiations = 0;  // run time: made later because none was waiting
    };

    static void Register(Platform::TypeRegistry& r);

    std::vector<ObjectDefinition> objects;

    // Hands out an object of id `name` at the world pose: a waiting one (set active or not as
    // `activate` says), else a new instance of the id's template, counted, outside the pool and as
    // active as its template (`activate` is not applied to it). An id without a list, or with an
    // empty list and no template, logs "There is not an Object of name <name> in pool." and gives
    // nothing; so does a call while no pool runs.
    static Platform::SceneObject* GetObject(const std::string& name, Platform::Vector3 position,
                                            Platform::Quaternion rotation = Platform::Quaternion::Identity());
    static Platform::SceneObject* GetObject(const std::string& name, Platform::Vector3 position,
                                            Platform::Quaternion rotation, bool activate);
    // Deactivates `go` and files it under its current name (a list is made for a new name). With
    // no pool running, or the pool's object inactive, it is only deactivated. An object is in its
    // list at most once; a destroyed one is never filed.
    static void PoolObject(Platform::SceneObject* go);

    // The running pool, if any.
    static ObjectPool* Instance() { return instance.Get(); }
    // Objects waiting or returning under `name` (0 for an unknown name).
    int WaitingCount(const std::string& name) const;
    const ObjectDefinition* Definition(const std::string& id) const;

    // Seconds of game time between filing an object and putting it under the pool.
    static constexpr float kReparentDelay = 0.1f;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static Platform::Routine ReparentLater(Platform::Ref<Platform::SceneObject> go,
                                           Platform::Ref<ObjectPool> pool);
    // Takes the oldest live object of a list; nothing when none is left.
    static Platform::SceneObject* TakeFirst(std::deque<Platform::Ref<Platform::SceneObject>>& list);

    // Not cleared when the pool goes: a destroyed pool counts as none.
    static inline Platform::Ref<ObjectPool> instance;
    std::map<std::string, std::deque<Platform::Ref<Platform::SceneObject>>> pool;
    // Index into `objects` by id, and the ids in the order they were added (for the count line).
    std::map<std::string, size_t> definitionsById;
    std::vector<std::string> definitionOrder;
    bool registered_ = false;
};

}  // namespace CorvaleResources::CorvaleUtils
