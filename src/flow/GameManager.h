#pragma once
#include <string>

#include "flow/ChapterDB.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"

namespace Platform {
class SceneObject;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt::MultisceneLevelManagement {

// The one object that survives every scene load. On creation it reads the player's place in the
// chapter table from the preferences store (global keys, no scene scoping) and loads that level
// scene, unless a level is already loaded (a level opened on its own); later it advances to the
// next level or reloads the current one. The newest GameManager wins: creating one destroys the
// scene object of the older one.
//
// Progress keys (all written the moment a step decides them):
//   "CurrentChapter"       int     index into Chapters; equals their count once they are used up
//   "CurrentChapterLevel"  int     slot index within the current chapter
//   "FakeLevel"            int     the level number the player sees; only grows
//   "LastLevel"            string  scene loaded by the last next-level step
//   "SceneLoadProblem"     string  the application version whose failed level load wiped the store
class GameManager : public Platform::Component {
public:
    // (scene name, fake level): a level scene is about to be loaded.
    static inline Platform::StaticEvent<const std::string&, int> OnLoadingScene;
    // (active scene name, fake level): the current level is about to be reloaded.
    static inline Platform::StaticEvent<const std::string&, int> OnSceneReset;
    // A GameManager is being created (raised before anything else it does).
    static inline Platform::StaticEvent<> OnInitialization;

    static constexpr int NotFound = -1;
    static inline const std::string NotFoundStr;

    static constexpr const char* CurrentChapterKey = "CurrentChapter";
    static constexpr const char* CurrentChapterLevelKey = "CurrentChapterLevel";
    static constexpr const char* FakeLevelKey = "FakeLevel";
    static constexpr const char* LastLevelKey = "LastLevel";
    static constexpr const char* SceneLoadProblemKey = "SceneLoadProblem";

    // A GameManager exists (a destroyed one counts as none).
    static bool IsInstanced();
    static bool Randomizing();
    static const MultisceneLevelManagement::ChapterDB* ChapterDB();
    // Store values, or NotFound / NotFoundStr when the key is absent.
    static int CurrentChapter();
    static int CurrentChapterLevel();
    static int FakeLevel();
    static std::string LastLevel();
    // The slot at CurrentChapterLevel of the current chapter; nullptr without an instance or when
    // the stored indices lie outside the table.
    static const ChapterSlot* CurrentLevelInfo();
    static bool IsTutorialLevel() { return FakeLevel() == 1; }
    // The level scene the stored progress plays: LastLevel, or the first slot's scene before the
    // first next-level step. Empty without an instance whose chapter table is usable. A level
    // opened on its own (development) can be another one.
    static std::string ProgressLevel();

    // Advances one slot (into the next chapter, or the looping chapter once the authored ones are
    // used up), stores the progress and loads that level in single mode.
    static void LoadNextLevel();
    // Reloads the active scene by name; changes no progress key.
    static void ResetLevel();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static void SetCurrentChapter(int value);
    static void SetCurrentChapterLevel(int value);
    static void SetFakeLevel(int value);
    static void SetLastLevel(const std::string& value);

    // The chapter now played: FinalLoopingChapter while randomizing, else Chapters[CurrentChapter]
    // (Chapters[0] for a negative index left by a cleared store).
    const Chapter& CurrentChapterRecord() const;
    // Loads `levelName` if it can be loaded; otherwise recovers (below).
    void LoadSpecificLevel(const std::string& levelName);
    // Where the fault of a level that can't be loaded lies.
    enum class LoadFault {
        StoredProgress,  // the store names a scene the build doesn't have
        ShippedData,     // the scene's file is broken: the store is not at fault
    };
    // A stored-progress fault, once per application version: a copy of the store is kept beside
    // it (the warning line says where), the store is wiped and the game restarts from the splash
    // scene; when no copy can be made nothing is wiped. Every other case keeps the store and
    // loads the first level of the chapter table instead, so the player never waits at an empty
    // screen.
    void RecoverFromFailedLoad(const std::string& levelName, LoadFault fault);
    void LoadFirstLevelInstead(const std::string& failedLevel);
    // A queued specific-level load whose scene file turned out broken takes the recovery path too.
    static void HandleSceneLoadFailed(const std::string& sceneName);

    const MultisceneLevelManagement::ChapterDB* chapterDB = nullptr;
    Platform::Ref<Platform::SceneObject> cameraAndBackground;  // editor aid only; no run-time use
    bool debugLevelManagement = false;
    bool randomizing = false;

    bool tableUsable_ = false;         // chapterDB is set and meets the table's rules
    std::string pendingSpecificLoad_;  // the scene the specific-level load queued, until it resolves

    static inline Platform::Ref<GameManager> instance;
};

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
