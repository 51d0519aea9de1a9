// The scene runtime's hub, one file over 600 lines for a reason: the lifecycle, the objects, the
// scenes, the routines and the frame loop all work on the engine's private lists and flags of the
// components, and each needs the others' rules. Sections as in Engine.h.
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <utility>

#include "platform/core/Assets.h"
#include "platform/core/AuthoringError.h"
#include "platform/core/CacheHint.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Platform {

namespace {
Engine* gCurrent = nullptr;
// A phase's look-ahead (see RunPhase): how many places ahead the loads of a component start, of
// the line of its scene object that leads to its transform, then of that transform and of the
// component's entry of the object table. Far enough to cover a miss to memory behind each hook,
// near enough that the lines are still in the cache when the component runs; each step reads only
// what the one before asked for.
constexpr size_t kComponentAhead = 8;
constexpr size_t kObjectAhead = 6;
constexpr size_t kTransformAhead = 4;
constexpr size_t kComponentLines = 4;  // most components' fields, and every hook's first reads
constexpr size_t kTransformLines = 3;  // a transform's local and world values
static_assert(sizeof(Transform) <= kTransformLines * CacheHint::kLine,
              "a transform fits the lines asked for");
uint64_t gSystemsStamps = 0;  // the last systems stamp given, by any engine
}  // namespace

// ---------------------------------------------------------------- construction

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    assert(!gCurrent && "only one Engine at a time");
    gCurrent = this;
    Time::deltaTime_ = &clock_.deltaTime;
    systemsStamp_ = ++gSystemsStamps;
    clock_.fixedDeltaTime = options_.fixedDelta;
    realStart_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    Random::Seed(options_.seed
                     ? *options_.seed
                     : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Screen::SetSize(options_.screenWidth, options_.screenHeight);
    if (!options_.assetDir.empty()) Assets::SetRoot(options_.assetDir);
    auto kept = std::make_unique<Scene>("KeptAcrossLoads", -1);
    keptScene_ = kept.get();
    scenes_.push_back(std::move(kept));
}

void Engine::NotifyQuit() {
    if (quitNotified_) return;
    quitNotified_ = true;
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        if (!o->destroyed_)
            for (auto& c : o->components_)
                if (c->created_ && !c->destroyed_) all.emplace_back(c.get());
    for (auto& r : all)
        if (Component* c = r.Get()) c->OnApplicationQuit();
}

Engine::~Engine() {
    NotifyQuit();
    // Everything still alive is destroyed with its OnDisable/OnDestroy, so static event lists end
    // up holding no listener of this run.
    for (auto& s : scenes_) {
        auto roots = s->roots_;
        for (Transform* t : roots) Destroy(t->GetSceneObject());
    }
    for (auto& o : objects_)
        if (!o->destroyed_) Destroy(o.get());
    for (auto& e : routines_) e->routine.Reset();
    routines_.clear();
    ReleaseDestroyed();
    gCurrent = nullptr;
    Time::deltaTime_ = nullptr;
}

Engine& Engine::Get() {
    assert(gCurrent && "no Engine is running");
    return *gCurrent;
}
Engine* Engine::Current() {
    return gCurrent;
}

double Engine::RealTimeNow() const {
    if (options_.headless) return clock_.realTime;
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return now - realStart_;
}

// ---------------------------------------------------------------- lifecycle

void Engine::Refresh(Component* c) {
    SceneObject* o = c->owner_;
    if (c->destroyed_ || !o->placed_) return;
    if (o->activeInHierarchy_ && !c->created_) {
        c->created_ = true;
        c->OnCreate();
    }
    bool wanted = !c->destroyed_ && c->enabled_ && o->activeInHierarchy_ && !c->excludedFromPhases_;
    if (wanted && !c->running_) {
        c->running_ = true;
        c->OnEnable();
        if (!c->started_ && !c->startQueued_ && c->running_) {
            c->startQueued_ = true;
            pendingStarts_.push_back(c);
        }
        if (c->started_ && c->running_ && !c->destroyed_) ReturnToPhases(c);
    } else if (!wanted && c->running_) {
        c->running_ = false;
        c->OnDisable();
    }
    if (!o->activeInHierarchy_) DropRoutines(c);
}

void Engine::RefreshSubtree(SceneObject* obj) {
    if (obj->destroyed_) return;
    Transform* parent = obj->transform_->Parent();
    bool parentActive = parent ? parent->GetSceneObject()->activeInHierarchy_ : true;
    obj->activeInHierarchy_ = obj->placed_ && obj->activeSelf_ && parentActive;
    // Lists are copied by reference-checked ids: callbacks may destroy, add or re-parent anything.
    std::vector<Ref<Component>> comps;
    comps.reserve(obj->components_.size());
    for (auto& c : obj->components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        if (obj->destroyed_) return;
        // A callback may have changed the object's state; use the state as it is now.
        Transform* p = obj->transform_->Parent();
        obj->activeInHierarchy_ = obj->activeSelf_ && (p ? p->GetSceneObject()->activeInHierarchy_ : true);
        if (Component* c = r.Get()) Refresh(c);
    }
    std::vector<Ref<SceneObject>> children;
    for (Transform* t : obj->transform_->Children()) children.emplace_back(t->GetSceneObject());
    for (auto& r : children)
        if (SceneObject* child = r.Get())
            if (child->transform_->Parent() == obj->transform_) RefreshSubtree(child);
}

void Engine::Attach(SceneObject* obj, std::unique_ptr<Component> c) {
    obj->Attach(std::move(c));
}

SceneObject* Engine::NewUnplacedObject(std::string name) {
    objects_.push_back(std::make_unique<SceneObject>(std::move(name)));
    return objects_.back().get();
}

void Engine::SetSceneOfTree(SceneObject* obj, Scene* scene) {
    std::vector<SceneObject*> stack{obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (Transform* t : o->transform_->Children()) stack.push_back(t->GetSceneObject());
    }
}

void Engine::Place(SceneObject* root, Scene* scene, Transform* parent) {
    if (parent) {
        root->transform_->parent_ = parent;
        ++SceneObject::hierarchyEdits_;
        parent->children_.push_back(root->transform_);
        parent->childrenDirty_ = false;
        scene = parent->GetSceneObject()->scene_;
    } else {
        if (!scene) scene = activeScene_ ? activeScene_ : keptScene_;
        scene->roots_.push_back(root->transform_);
    }
    root->transform_->dirty_ = false;
    root->transform_->Invalidate();
    SetSceneOfTree(root, scene);
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->placed_ = true;
        for (Transform* t : o->transform_->Children()) stack.push_back(t->GetSceneObject());
    }
    RefreshSubtree(root);
}

void Engine::LinkUnplaced(Transform* child, Transform* parent) {
    child->parent_ = parent;
    ++SceneObject::hierarchyEdits_;
    parent->children_.push_back(child);
    parent->childrenDirty_ = false;
    child->dirty_ = false;
    child->Invalidate();
}

void Engine::HierarchyChanged(SceneObject* obj) {
    Transform* parent = obj->transform_->Parent();
    if (parent) SetSceneOfTree(obj, parent->GetSceneObject()->scene_);
    RefreshSubtree(obj);
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::CreateObject(std::string name) {
    SceneObject* o = NewUnplacedObject(std::move(name));
    Place(o, activeScene_, nullptr);
    return o;
}

SceneObject* Engine::Instantiate(const Template* tmpl, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
    if (!tmpl) return nullptr;
    SceneObject* root = SceneLoader::BuildTemplate(*this, *tmpl);
    if (!root) return nullptr;
    // The pose is set before creation, so OnCreate sees it (unique ids depend on it).
    if (parent) {
        root->transform_->SetLocalPosition(parent->InverseTransformPoint(position));
        root->transform_->SetLocalRotation(parent->Rotation().Inverse() * rotation);
    } else {
        root->transform_->SetLocalPosition(position);
        root->transform_->SetLocalRotation(rotation);
    }
    Place(root, parent ? nullptr : activeScene_, parent);
    return root->destroyed_ ? nullptr : root;
}

SceneObject* Engine::Instantiate(const Template* tmpl, Transform* parent) {
    if (!tmpl) return nullptr;
    SceneObject* root = SceneLoader::BuildTemplate(*this, *tmpl);
    if (!root) return nullptr;
    Place(root, parent ? nullptr : activeScene_, parent);
    return root->destroyed_ ? nullptr : root;
}

void Engine::Detach(SceneObject* obj) {
    Transform* t = obj->transform_;
    if (t->parent_) {
        std::erase(t->parent_->children_, t);
    } else if (obj->scene_) {
        std::erase(obj->scene_->roots_, t);
    }
}

void Engine::DestroyTree(SceneObject* obj) {
    // Pre-order: the object's components, then its children, each child's subtree whole before the
    // next child. A stack instead of recursion: any depth of children is safe. Each object's
    // children are taken when it is reached, after its own callbacks ran, as a walk would.
    std::vector<SceneObject*> stack{obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) {
            if (c->running_) {
                c->running_ = false;
                c->OnDisable();
            }
            if (c->created_ && !c->excludedFromPhases_) c->OnDestroy();
            DropRoutines(c.get());
        }
        const auto& children = o->transform_->children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back((*it)->GetSceneObject());
    }
}

void Engine::Destroy(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    Detach(obj);
    ++SceneObject::hierarchyEdits_;
    // Absent for every reference before any callback runs.
    std::vector<SceneObject*> stack{obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        o->Retire();
        retired_.push_back(o);
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            c->Retire();
            retired_.push_back(c.get());
        }
        for (Transform* t : o->transform_->children_) stack.push_back(t->GetSceneObject());
    }
    anyDestroyed_ = true;
    DestroyTree(obj);
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    if (c->excludedFromPhases_) {
        Log::Error("a scene object's transform can't be destroyed; destroy the object instead");
        return;
    }
    c->destroyed_ = true;
    ++SceneObject::hierarchyEdits_;
    c->Retire();
    if (c->running_) {
        c->running_ = false;
        c->OnDisable();
    }
    if (c->created_) c->OnDestroy();
    DropRoutines(c);
    destroyedComponents_.push_back(c);
    retired_.push_back(c);
    anyDestroyed_ = true;
}

void Engine::KeepAcrossSceneLoads(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    if (obj->transform_->parent_) {
        // Only roots move between scenes, as a whole tree.
        obj->transform_->SetParent(nullptr, true);
    }
    if (obj->scene_ == keptScene_) return;
    Detach(obj);
    keptScene_->roots_.push_back(obj->transform_);
    SetSceneOfTree(obj, keptScene_);
}

SceneObject* Engine::FindObject(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->placed_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------- scenes

int Engine::BuildIndexOf(const std::string& sceneName) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == sceneName) return static_cast<int>(i);
    return -1;
}

bool Engine::CanLoadScene(const std::string& sceneName) const {
    return BuildIndexOf(sceneName) >= 0 && Assets::Exists("scenes", sceneName);
}

bool Engine::LoadScene(const std::string& sceneName, LoadSceneMode mode) {
    if (!CanLoadScene(sceneName)) {
        Log::Error("Scene '" + sceneName +
                   "' can't be loaded: it is not in the build list or its file is missing");
        return false;
    }
    pendingLoads_.push_back({sceneName, mode});
    return true;
}

bool Engine::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene build index " + std::to_string(buildIndex) + " is out of range");
        return false;
    }
    return LoadScene(buildList_[static_cast<size_t>(buildIndex)], mode);
}

void Engine::UnloadScene(Scene* scene) {
    auto roots = scene->roots_;
    for (Transform* t : roots) Destroy(t->GetSceneObject());
    scene->loaded_ = false;
}

bool Engine::LoadSceneImmediately(const std::string& sceneName, LoadSceneMode mode) {
    std::shared_ptr<nlohmann::json> doc;
    std::string file = Assets::PathOf("scenes", sceneName);
    try {
        doc = Assets::ReadJson(file);
    } catch (const AuthoringError& e) {
        Log::Error(std::string("Scene '") + sceneName + "' was not loaded: " + e.what());
        if (onSceneLoadFailed) onSceneLoadFailed(sceneName);
        return false;
    }
    // Build the tree before unloading anything, so a broken file leaves the running scenes alone.
    std::vector<SceneObject*> roots;
    if (!SceneLoader::BuildScene(*this, *doc, file, roots)) {
        if (onSceneLoadFailed) onSceneLoadFailed(sceneName);
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& s : scenes_)
            if (s.get() != keptScene_ && s->loaded_) UnloadScene(s.get());
    }
    auto scene = std::make_unique<Scene>(sceneName, BuildIndexOf(sceneName));
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    if (mode == LoadSceneMode::Single || !activeScene_ || !activeScene_->loaded_) activeScene_ = raw;
    // Link every root first, so creation steps can find the whole scene.
    for (SceneObject* r : roots) {
        raw->roots_.push_back(r->transform_);
        SetSceneOfTree(r, raw);
        std::vector<SceneObject*> stack{r};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->placed_ = true;
            for (Transform* t : o->transform_->Children()) stack.push_back(t->GetSceneObject());
        }
    }
    for (SceneObject* r : roots) {
        if (r->destroyed_) continue;
        if (r->keepAcrossLoadsRequested_) KeepAcrossSceneLoads(r);
        RefreshSubtree(r);
    }
    if (onSceneLoaded && raw->loaded_) onSceneLoaded(raw);
    return true;
}

bool Engine::CheckSceneBuilds(const std::string& sceneName, std::string& error) {
    const std::string file = Assets::PathOf("scenes", sceneName);
    std::vector<SceneObject*> roots;
    try {
        if (!SceneLoader::BuildScene(*this, *Assets::ReadJson(file), file, roots, &error)) return false;
    } catch (const AuthoringError& e) {
        error = std::string("Scene '") + sceneName + "' was not loaded: " + e.what();
        return false;
    }
    SceneLoader::DiscardScene(*this, roots);
    return true;
}

bool Engine::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_ || scene == keptScene_) return false;
    activeScene_ = scene;
    return true;
}

int Engine::SceneCount() const {
    int n = 0;
    for (auto& s : scenes_)
        if (s.get() != keptScene_ && s->loaded_) ++n;
    return n;
}

Scene* Engine::GetSceneAt(int index) const {
    for (auto& s : scenes_) {
        if (s.get() == keptScene_ || !s->loaded_) continue;
        if (index-- == 0) return s.get();
    }
    return nullptr;
}

Scene* Engine::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s.get() != keptScene_ && s->loaded_ && s->name_ == name) return s.get();
    return nullptr;
}

Scene* Engine::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name, BuildIndexOf(name)));
    Scene* s = scenes_.back().get();
    if (!activeScene_ || !activeScene_->loaded_) activeScene_ = s;
    return s;
}

void Engine::ApplySceneLoads() {
    // A load asked for during a load goes to the next frame's end.
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (auto& l : loads) LoadSceneImmediately(l.name, l.mode);
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = owner;
    entry->routine = std::move(routine);
    entry->startFrame = clock_.frameCount;
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    ++owner->routineCount_;
    e->running = true;
    bool done = e->routine.Step();
    e->running = false;
    RoutineId id{e->id};
    if (done || e->finished) FinishRoutine(*e);
    return id;
}

void Engine::FinishRoutine(RoutineEntry& e) {
    if (!e.finished) {
        e.finished = true;
        if (e.owner->routineCount_ > 0) --e.owner->routineCount_;
    }
    // Never destroy a coroutine frame from inside its own step.
    if (!e.running) e.routine.Reset();
}

void Engine::DropRoutines(Component* owner) {
    if (owner->routineCount_ == 0) return;
    for (auto& e : routines_)
        if (e->owner == owner && !e->finished) FinishRoutine(*e);
}

void Engine::StopRoutine(Component* owner, RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id.value && e->owner == owner && !e->finished) FinishRoutine(*e);
}

void Engine::StepRoutines() {
    steppingRoutines_ = true;
    // Routines started in this frame (in an earlier phase or during this pass) already ran their
    // first step; they wait for the next frame.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->finished || e->startFrame == clock_.frameCount) continue;
        if (e->owner->destroyed_ || !e->owner->owner_->activeInHierarchy_) {
            FinishRoutine(*e);
            continue;
        }
        e->running = true;
        bool done = e->routine.Step();
        e->running = false;
        if (done || e->finished) FinishRoutine(*e);
    }
    steppingRoutines_ = false;
    std::erase_if(routines_,
                  [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
}

// ---------------------------------------------------------------- frame loop

void Engine::AddSystem(EngineSystem* system) {
    systems_.push_back(system);
    systemsStamp_ = ++gSystemsStamps;
}
void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
    systemsStamp_ = ++gSystemsStamps;
}

void Engine::FlushStarts() {
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (Component* c : batch) {
            c->startQueued_ = false;
            // Disabled before its start: it starts when next enabled.
            if (c->destroyed_ || !c->running_ || c->started_) continue;
            c->started_ = true;
            c->startSerial_ = ++lastStartSerial_;
            c->OnStart();
            if (c->destroyed_) continue;
            physicsList_.push_back(c);
            updateList_.push_back(c);
            lateList_.push_back(c);
            c->inPhaseLists_ = Component::kPhysicsPhase | Component::kUpdatePhase | Component::kLatePhase;
        }
    }
}

template <class Hook>
void Engine::RunPhase(std::vector<Component*>& list, uint8_t bit, Hook hook) {
    FlushStarts();
    walkedList_ = &list;
    walkEnd_ = list.size();
    leaving_.clear();
    // The second and third steps of the look-ahead.
    auto prefetchObjectOf = [](const Component* c) {
        if (const SceneObject* o = c->owner_) CacheHint::Prefetch(&o->transform_, sizeof o->transform_);
    };
    auto prefetchTransformOf = [](const Component* c) {
        if (c->running_ && c->owner_) {
            CacheHint::Prefetch(c->owner_->transform_, kTransformLines * CacheHint::kLine);
            Object::PrefetchSlot(c->Id());
        }
    };
    static_assert(kComponentAhead > kObjectAhead && kObjectAhead > kTransformAhead,
                  "the farthest look-ahead is the one tested first");
    for (walkIndex_ = 0; walkIndex_ < walkEnd_; ++walkIndex_) {
        const size_t i = walkIndex_;
        // Components, their objects and transforms are scattered over the heap: the loads of what a
        // hook reads first start a few places ahead, so that they arrive while the components
        // before it run (with thousands of fish, a phase waits on memory far more than it computes).
        // Away from the end of the list (most places) all three are ahead of the walk: one test.
        if (i + kComponentAhead < walkEnd_) {
            Component* const* const ahead = list.data() + i;
            CacheHint::Prefetch(ahead[kComponentAhead], kComponentLines * CacheHint::kLine);
            prefetchObjectOf(ahead[kObjectAhead]);
            prefetchTransformOf(ahead[kTransformAhead]);
        } else {
            if (i + kObjectAhead < walkEnd_) prefetchObjectOf(list[i + kObjectAhead]);
            if (i + kTransformAhead < walkEnd_) prefetchTransformOf(list[i + kTransformAhead]);
        }
        Component* c = list[i];
        if (!c->running_) {
            leaving_.push_back(c);
            continue;
        }
        hook(c);
        if (c->unusedPhases_ & bit) leaving_.push_back(c);
    }
    walkedList_ = nullptr;
    if (leaving_.empty()) return;
    // The walk noted who leaves, so the list is compacted by address without reading every
    // component again. A component enabled again later in the phase stays (it never left the list).
    std::erase_if(leaving_,
                  [bit](Component* c) { return !c->destroyed_ && c->running_ && !(c->unusedPhases_ & bit); });
    if (leaving_.empty()) return;
    const std::less<const Component*> before;
    std::sort(leaving_.begin(), leaving_.end(), before);
    for (Component* c : leaving_) c->inPhaseLists_ &= static_cast<uint8_t>(~bit);
    std::erase_if(list, [this, before, lo = leaving_.front(), hi = leaving_.back()](const Component* c) {
        return !before(c, lo) && !before(hi, c) &&
               std::binary_search(leaving_.begin(), leaving_.end(), c, before);
    });
}

void Engine::ReturnToPhases(Component* c) {
    for (auto [list, bit] :
         {std::pair{&physicsList_, Component::kPhysicsPhase},
          std::pair{&updateList_, Component::kUpdatePhase}, std::pair{&lateList_, Component::kLatePhase}}) {
        if ((c->inPhaseLists_ & bit) || (c->unusedPhases_ & bit)) continue;
        const auto at =
            std::lower_bound(list->begin(), list->end(), c->startSerial_,
                             [](const Component* x, uint64_t serial) { return x->startSerial_ < serial; });
        const size_t place = static_cast<size_t>(at - list->begin());
        list->insert(at, c);
        c->inPhaseLists_ |= bit;
        if (list != walkedList_) continue;
        // Behind the walk (or at the component running now) it waits for the next phase; ahead of
        // it, it runs in this one.
        if (place <= walkIndex_) ++walkIndex_;
        ++walkEnd_;
    }
}

void Engine::RunFrame() {
    // Clocks.
    float unscaled = scriptedDelta_ >= 0                       ? scriptedDelta_
                     : options_.headless || measuredDelta_ < 0 ? options_.frameDelta
                                                               : measuredDelta_;
    scriptedDelta_ = -1.0f;
    clock_.unscaledDeltaTime = unscaled;
    clock_.deltaTime = unscaled * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.realTime += unscaled;
    ++clock_.frameCount;

    for (EngineSystem* s : systems_) s->BeginFrame();

    // Physics steps that are due by now.
    int steps = 0;
    float frameDelta = clock_.deltaTime;
    while (clock_.fixedTime + clock_.fixedDeltaTime <= clock_.time + 1e-6f) {
        if (steps++ >= options_.maxPhysicsStepsPerFrame) {
            clock_.fixedTime = clock_.time;  // drop the backlog
            break;
        }
        clock_.fixedTime += clock_.fixedDeltaTime;
        clock_.inPhysicsStep = true;
        clock_.deltaTime = clock_.fixedDeltaTime;
        RunPhase(physicsList_, Component::kPhysicsPhase, [](Component* c) { c->OnPhysicsStep(); });
        for (EngineSystem* s : systems_) s->PhysicsStep(clock_.fixedDeltaTime);
        clock_.inPhysicsStep = false;
        clock_.deltaTime = frameDelta;
    }

    RunPhase(updateList_, Component::kUpdatePhase, [](Component* c) { c->OnUpdate(); });
    StepRoutines();
    RunPhase(lateList_, Component::kLatePhase, [](Component* c) { c->OnLateUpdate(); });

    for (EngineSystem* s : systems_) s->EndFrame();

    ReleaseDestroyed();
    ApplySceneLoads();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i) RunFrame();
}

void Engine::ReleaseDestroyed() {
    std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& s) {
        if (s->loaded_ || s.get() == keptScene_) return false;
        if (activeScene_ == s.get()) activeScene_ = nullptr;
        return true;
    });
    if (!activeScene_) activeScene_ = GetSceneAt(0);
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    // A frame destroys a few things among thousands: an address outside the range of the retired
    // ones (one fish's objects and components lie close together) is rejected at once.
    const std::less<const void*> before;
    std::sort(retired_.begin(), retired_.end(), before);
    auto gone = [this, before, lo = retired_.front(), hi = retired_.back()](const void* p) {
        return !before(p, lo) && !before(hi, p) &&
               std::binary_search(retired_.begin(), retired_.end(), p, before);
    };
    std::erase_if(pendingStarts_, gone);
    std::erase_if(physicsList_, gone);
    std::erase_if(updateList_, gone);
    std::erase_if(lateList_, gone);
    std::erase_if(routines_,
                  [&gone](const std::unique_ptr<RoutineEntry>& e) { return !e->running && gone(e->owner); });
    for (Component* c : destroyedComponents_) {
        SceneObject* o = c->owner_;
        if (o->destroyed_) continue;  // released with its object below
        std::erase_if(o->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        ++SceneObject::hierarchyEdits_;
    }
    destroyedComponents_.clear();
    for (auto& o : objects_)
        if (gone(o.get()))
            for (EngineSystem* s : systems_) s->ObjectReleased(o.get());
    std::erase_if(objects_, [&gone](const std::unique_ptr<SceneObject>& o) { return gone(o.get()); });
    retired_.clear();
}

// ---------------------------------------------------------------- static clocks

namespace {
Engine::Clock& C() {
    return Engine::Get().GetClock();
}
}  // namespace

float Time::GameTime() {
    return C().time;
}
float Time::UnscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return C().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    C().fixedDeltaTime = seconds > 1e-4f ? seconds : 1e-4f;
}
float Time::TimeScale() {
    return C().timeScale;
}
void Time::SetTimeScale(float scale) {
    C().timeScale = scale < 0 ? 0 : scale;
}
float Time::RealTime() {
    return static_cast<float>(Engine::Get().RealTimeNow());
}
long Time::FrameCount() {
    return C().frameCount;
}
bool Time::InPhysicsStep() {
    return C().inPhysicsStep;
}

void Screen::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

}  // namespace Platform
