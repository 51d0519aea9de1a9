/*
 * Builds a scene object around its transform and tells the engine of later changes to its active
 * flag or components, but only once it is placed; before that they are merely recorded.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace Platform {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
    // Added directly, not through Attach, so the transform takes slot 0 and no hierarchy edit is
    // counted.
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->excludedFromPhases_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    destroyed_ = true;
    Retire();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    if (placed_) Engine::Get().RefreshSubtree(this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    if (destroyed_) return;
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Counted before the refresh, so code run by it already sees kept parent lookups as out of
    // date.
    ++hierarchyEdits_;
    if (placed_) Engine::Get().Refresh(raw);
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_) out.push_back(t->GetSceneObject());
    return out;
}

}  // namespace Platform
