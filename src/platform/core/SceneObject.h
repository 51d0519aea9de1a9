#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Platform {

class Scene;

// A named node of a scene: a transform, a tag, a layer, an active flag and an ordered list of
// components (the transform is always the first). Created and destroyed through the Engine
// (Engine::CreateObject, Engine::Instantiate, Engine::Destroy); the engine owns the memory.
class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) {
        tag_ = std::move(tag);
        ++tagEdits_;
    }
    // Counts the tags set on any object: while it stays the same, no object's tag changed.
    static uint64_t TagEdits() { return tagEdits_; }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    // 0..31; ray casts and physics filter by layer masks.
    int Layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        ++layerEdits_;
    }
    // Layer changes of all objects so far: lets caches of layers (the physics world's) see that
    // they are out of date without reading every object.
    static uint64_t LayerEdits() { return layerEdits_; }
    // Edits so far of what GetComponentInParent answers from: a parent link set, a component
    // attached, destroyed or released. Lets a kept answer (a canvas's "am I a root") see that it
    // may be out of date without walking the parents.
    static uint64_t HierarchyEdits() { return hierarchyEdits_; }

    Transform* GetTransform() { return transform_; }
    const Transform* GetTransform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activating runs OnCreate/OnEnable of the subtree's components that become active, parents
    // first; deactivating runs OnDisable the same way and drops the routines of those components.
    void SetActive(bool active);

    Scene* GetScene() const { return scene_; }
    bool IsDestroyed() const { return destroyed_; }

    // Adds a component; on an active object its OnCreate and OnEnable run before this returns.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // By the components' type numbers (ComponentTypeIds): no dynamic_cast, no type names.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (T* t = ComponentTypeIds::Cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (T* t = ComponentTypeIds::Cast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->Children())
            if (auto* t = child->GetSceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o;
             o = o->transform_->Parent() ? o->transform_->Parent()->GetSceneObject() : nullptr)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->Children())
            child->GetSceneObject()->CollectInChildren(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    static inline uint64_t tagEdits_ = 0;
    int layer_ = 0;
    inline static uint64_t layerEdits_ = 0;
    inline static uint64_t hierarchyEdits_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the engine places the object in a scene
    bool destroyed_ = false;
    bool placed_ = false;                    // linked into a scene; creation steps follow its active state
    bool keepAcrossLoadsRequested_ = false;  // authored "keepAcrossLoads"
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;  // components_[0]
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : nullptr;
}

}  // namespace Platform
