#pragma once
// The scene runtime's hub. Sections:
//   options and construction       EngineOptions, Engine(), Current()
//   objects                        CreateObject, Instantiate, Destroy, KeepAcrossSceneLoads
//   scenes                         LoadScene, ActiveScene, SetActiveScene, CanLoadScene
//   finding                        FindFirstObjectOfType, FindObjectsOfType, FindObject
//   frame loop                     RunFrame, RunFrames, systems
// The lifecycle rules are written once, in Component.h and docs/architecture.md.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector3.h"

namespace Platform {

class Template;
class PreferencesStore;

struct EngineOptions {
    bool headless = true;
    // Headless frames advance the virtual clocks by exactly this much.
    float frameDelta = 1.0f / 60.0f;
    float fixedDelta = 0.02f;
    // A frame never runs more physics steps than this (a long hitch is absorbed, not replayed).
    int maxPhysicsStepsPerFrame = 8;
    std::optional<uint64_t> seed;
    std::string assetDir;  // empty: the build's asset folder
    int screenWidth = 1280;
    int screenHeight = 720;
};

// A platform service hooked into the frame loop (input, physics world, renderer). Hooks run in the
// order the systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // First thing in a frame, after the clocks advanced (input polling).
    virtual void BeginFrame() {}
    // After every component's OnPhysicsStep of one physics step (the simulation and its triggers).
    virtual void PhysicsStep(float /*stepSeconds*/) {}
    // After the late update (drawing).
    virtual void EndFrame() {}
    // Just before an object's memory is released (after its OnDestroy ran).
    virtual void ObjectReleased(SceneObject*) {}
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run; there is at most one at a time.
    static Engine& Get();
    static Engine* Current();
    const EngineOptions& Options() const { return options_; }

    // ---- objects
    // A new, empty, active root object in the active scene.
    SceneObject* CreateObject(std::string name);
    // Builds the template's tree, places it (world pose, or under `parent` with that world pose)
    // and runs its creation steps before returning. Nothing on an authoring error (logged).
    SceneObject* Instantiate(const Template* tmpl, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // Under `parent` (or as a root) with the template's own local pose.
    SceneObject* Instantiate(const Template* tmpl, Transform* parent = nullptr);
    // From this moment the object, its children and their components are absent for every
    // reference; OnDisable and OnDestroy run now, parents first; memory goes at the end of the frame.
    void Destroy(SceneObject* obj);
    void Destroy(Component* component);
    void KeepAcrossSceneLoads(SceneObject* obj);

    // ---- scenes
    const std::vector<std::string>& BuildList() const { return buildList_; }
    void SetBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    int BuildIndexOf(const std::string& sceneName) const;
    // Whether a scene of that name is in the build list and its file exists.
    bool CanLoadScene(const std::string& sceneName) const;
    // Queued; takes effect at the end of the current frame (or at once between frames).
    // False when the scene can't be loaded (logged).
    bool LoadScene(const std::string& sceneName, LoadSceneMode mode = LoadSceneMode::Single);
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads a scene now, outside the queue (start-up and tests). False on an authoring error.
    bool LoadSceneImmediately(const std::string& sceneName, LoadSceneMode mode = LoadSceneMode::Single);
    // Reads and builds the scene's whole tree and throws it away, running nothing of it: whether
    // a load would succeed. False with the load's error line in `error`.
    bool CheckSceneBuilds(const std::string& sceneName, std::string& error);
    Scene* ActiveScene() const { return activeScene_; }
    bool SetActiveScene(Scene* scene);
    int SceneCount() const;  // loaded scenes, the kept-objects scene not included
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(const std::string& name) const;
    // A scene made from code (tests, the demo): loaded, empty, additive.
    Scene* CreateScene(const std::string& name);
    // Called after each scene load with the loaded scene.
    std::function<void(Scene*)> onSceneLoaded;
    // Called when a queued load fails (the game reports it).
    std::function<void(const std::string& sceneName)> onSceneLoadFailed;

    // ---- finding (loaded scenes and kept objects, in creation order)
    template <class T>
    T* FindFirstObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroyed_ || !o->placed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyed_ || !o->placed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    SceneObject* FindObject(const std::string& name) const;
    size_t ObjectCount() const { return objects_.size(); }

    // ---- frame loop
    void RunFrame();
    void RunFrames(int count);
    void Quit() { quitRequested_ = true; }
    // Tells every live component that the game quits (OnApplicationQuit); once per engine.
    void NotifyQuit();
    bool QuitRequested() const { return quitRequested_; }
    // Not owned; hooks run in the order added.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    const std::vector<EngineSystem*>& Systems() const { return systems_; }
    // Changes whenever this engine's list of systems does, and differs between engines: whoever
    // keeps something found in the list keeps this with it.
    uint64_t SystemsStamp() const { return systemsStamp_; }
    // Windowed runs feed the measured frame time; headless runs use options().frameDelta.
    void SetMeasuredFrameDelta(float seconds) { measuredDelta_ = seconds; }
    // The next frame lasts exactly this many unscaled seconds, in any run (replays of recorded
    // sessions); a negative value clears it. Set again before every frame that needs it.
    void SetScriptedFrameDelta(float seconds) { scriptedDelta_ = seconds; }

    struct Clock {
        float time = 0.0f;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float fixedDeltaTime = 0.02f;
        float fixedTime = 0.0f;
        float timeScale = 1.0f;
        double realTime = 0.0;
        long frameCount = 0;
        bool inPhysicsStep = false;
    };
    Clock& GetClock() { return clock_; }
    double RealTimeNow() const;

    // ---- used by the runtime's own pieces
    void RefreshSubtree(SceneObject* obj);  // runs the lifecycle steps the flags now call for
    void Refresh(Component* c);
    void Attach(SceneObject* obj, std::unique_ptr<Component> c);
    SceneObject* NewUnplacedObject(std::string name);  // for the loader
    // Links an unplaced tree under `parent` (or as a root of `scene`) and runs its creation steps.
    void Place(SceneObject* root, Scene* scene, Transform* parent);
    void LinkUnplaced(Transform* child, Transform* parent);
    void RequestKeepAcrossLoads(SceneObject* obj, bool keep) { obj->keepAcrossLoadsRequested_ = keep; }
    // After a placed object was re-parented: its scene and active state follow the new parent.
    void HierarchyChanged(SceneObject* obj);
    void DropRoutines(Component* owner);
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineId id);

private:
    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        Routine routine;
        long startFrame = 0;  // frame whose routine phase it sits out: its first step ran already
        bool running = false;
        bool finished = false;
    };

    void FlushStarts();
    template <class Hook>
    void RunPhase(std::vector<Component*>& list, uint8_t bit, Hook hook);
    // A started component enabled again goes back into the phase lists it left, at its place.
    void ReturnToPhases(Component* c);
    void StepRoutines();
    void FinishRoutine(RoutineEntry& e);
    void ReleaseDestroyed();
    void ApplySceneLoads();
    void DestroyTree(SceneObject* obj);
    void Detach(SceneObject* obj);
    void UnloadScene(Scene* scene);
    void SetSceneOfTree(SceneObject* obj, Scene* scene);

    EngineOptions options_;
    Clock clock_;
    float measuredDelta_ = -1.0f;
    float scriptedDelta_ = -1.0f;
    double realStart_ = 0.0;
    bool quitRequested_ = false;
    bool quitNotified_ = false;

    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
    std::vector<std::unique_ptr<Scene>> scenes_;         // load order
    Scene* keptScene_ = nullptr;
    Scene* activeScene_ = nullptr;
    std::vector<std::string> buildList_;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<PendingLoad> pendingLoads_;

    std::vector<Component*> pendingStarts_;
    // In start order. A component leaves a list when it stops running (at the list's next
    // compaction) and comes back when it runs again, so disabled components cost nothing per frame.
    std::vector<Component*> physicsList_, updateList_, lateList_;
    std::vector<Component*> leaving_;  // scratch of RunPhase: who leaves the list it walked
    uint64_t lastStartSerial_ = 0;
    // The list RunPhase walks, where it is and where it stops: a component that comes back during
    // the walk moves them.
    std::vector<Component*>* walkedList_ = nullptr;
    size_t walkIndex_ = 0;
    size_t walkEnd_ = 0;
    std::vector<Component*> destroyedComponents_;  // destroyed alone; released at frame end
    bool anyDestroyed_ = false;
    // Everything destroyed this frame (objects, and components alone or with their objects), for
    // the frame's end: it finds them in the lists by address, without reading the thousands of
    // live objects and components the lists point at. Their memory is released only then, so no
    // address is taken again before.
    std::vector<const void*> retired_;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextRoutineId_ = 1;
    bool steppingRoutines_ = false;

    std::vector<EngineSystem*> systems_;
    uint64_t systemsStamp_ = 0;
};

}  // namespace Platform
