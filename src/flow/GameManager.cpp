/*
 * Keeps the player's place in the chapter table and turns it into scene loads. OnCreate validates
 * the table, settles the stored keys and queues the level to resume; LoadNextLevel later asks the
 * table for the next place, stores it and loads its scene. The static methods go through the
 * shared instance, and those that read the table also test tableUsable_. Only loads of a specific
 * level set pendingSpecificLoad_, which lets the engine's failure callback tell them from others
 * and start recovery.
 */
#include "flow/GameManager.h"

#include <algorithm>
#include <climits>

#include "flow/LevelManager.h"
#include "platform/app/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt::MultisceneLevelManagement {

using Platform::Engine;
using Platform::Log;
using Platform::Preferences;

// ---------------------------------------------------------------- properties

bool GameManager::IsInstanced() {
    return instance.Get() != nullptr;
}

bool GameManager::Randomizing() {
    GameManager* gm = instance.Get();
    return gm && gm->randomizing;
}

const ChapterDB* GameManager::ChapterDB() {
    GameManager* gm = instance.Get();
    return gm ? gm->chapterDB : nullptr;
}

// Indices below 0 and counts below 0 can only come from a damaged store: they read as absent,
// with a warning naming the key, and the next step writes a sound value over them.
int GameManager::CurrentChapter() {
    return Preferences::GetInt(CurrentChapterKey, NotFound, 0, INT_MAX);
}
int GameManager::CurrentChapterLevel() {
    return Preferences::GetInt(CurrentChapterLevelKey, NotFound, 0, INT_MAX);
}
int GameManager::FakeLevel() {
    return Preferences::GetInt(FakeLevelKey, NotFound, 0, INT_MAX);
}
std::string GameManager::LastLevel() {
    return Preferences::GetString(LastLevelKey, NotFoundStr);
}

void GameManager::SetCurrentChapter(int value) {
    Preferences::SetInt(CurrentChapterKey, value);
}
void GameManager::SetCurrentChapterLevel(int value) {
    Preferences::SetInt(CurrentChapterLevelKey, value);
}
void GameManager::SetFakeLevel(int value) {
    Preferences::SetInt(FakeLevelKey, value);
}
void GameManager::SetLastLevel(const std::string& value) {
    Preferences::SetString(LastLevelKey, value);
}

const Chapter& GameManager::CurrentChapterRecord() const {
    // Dereferences chapterDB unchecked, so tableUsable_ has to be tested first, as
    // CurrentLevelInfo does. The slot passed here has no effect on which chapter is chosen.
    return chapterDB->ChapterAt({CurrentChapter(), CurrentChapterLevel(), randomizing});
}

const ChapterSlot* GameManager::CurrentLevelInfo() {
    GameManager* gm = instance.Get();
    if (!gm || !gm->tableUsable_) return nullptr;
    const Chapter& chapter = gm->CurrentChapterRecord();
    int s = CurrentChapterLevel();
    // A stored slot can lie past the chapter's end, for instance when the table has become
    // shorter, and an absent one reads -1.
    if (s < 0 || s >= static_cast<int>(chapter.ChapterSlots.size())) return nullptr;
    return &chapter.ChapterSlots[static_cast<size_t>(s)];
}

std::string GameManager::ProgressLevel() {
    GameManager* gm = instance.Get();
    if (!gm || !gm->tableUsable_) return NotFoundStr;
    std::string last = LastLevel();
    // Both [0] lookups hold because tableUsable_ means BrokenRule found a first slot that names a
    // scene.
    return last.empty() ? gm->chapterDB->Chapters[0].ChapterSlots[0].LevelScene : last;
}

// ---------------------------------------------------------------- creation

void GameManager::OnCreate() {
    if (OnInitialization.HasSubscribers()) OnInitialization.Raise();

    Engine& engine = Engine::Get();
    // The older manager has to be dealt with before instance is overwritten below, which drops the
    // reference to it.
    if (GameManager* older = instance.Get(); older && older != this) {
        if (older->GetSceneObject() == GetSceneObject())
            engine.Destroy(older);  // both on one object: destroying the object would take this one too
        else
            engine.Destroy(older->GetSceneObject());
    }
    instance = this;
    engine.KeepAcrossSceneLoads(GetSceneObject());
    // The handler is static and looks up the current instance at call time, so it stays valid when
    // a newer manager replaces this one.
    if (!engine.onSceneLoadFailed) engine.onSceneLoadFailed = &GameManager::HandleSceneLoadFailed;

    if (!chapterDB) {
        Log::Error("GameManager on '" + GetSceneObject()->Name() + "' has no chapterDB; no level is loaded");
        return;
    }
    // From here on this object is already the instance, so an early return leaves a manager with
    // tableUsable_ false, which LoadNextLevel and the table lookups refuse to use.
    std::string broken = chapterDB->BrokenRule(&engine.BuildList());
    if (!broken.empty()) {
        Log::Error(Platform::Assets::PathOf("data", chapterDB->Name()) +
                   ": chapter table refused: " + broken);
        return;
    }
    tableUsable_ = true;

    std::string level;
    {
        // The first-run keys go in together.
        Preferences::Transaction firstRun;
        if (FakeLevel() == NotFound) SetFakeLevel(1);

        // Absent (or damaged, which reads as absent) indices are incomplete progress.
        const int c = CurrentChapter();
        const int s = CurrentChapterLevel();
        if (c >= 0 && s >= 0 && !LastLevel().empty()) {
            // The randomizing flag isn't stored; it is rebuilt from the index. With 3 authored
            // chapters, a stored 3 means the looping chapter.
            if (c >= static_cast<int>(chapterDB->Chapters.size())) randomizing = true;
            // The stored scene is resumed rather than the slot's, because a slot with an empty
            // LevelScene would need a new draw and could give another level.
            level = LastLevel();
        } else {
            SetCurrentChapter(0);
            SetCurrentChapterLevel(0);
            level = chapterDB->Chapters[0].ChapterSlots[0].LevelScene;
        }
    }
    if (!LevelManager::IsInstanced()) LoadSpecificLevel(level);
}

void GameManager::OnDestroy() {
    // With the name empty, HandleSceneLoadFailed ignores reports meant for this manager.
    pendingSpecificLoad_.clear();
}

// ---------------------------------------------------------------- loading

void GameManager::LoadSpecificLevel(const std::string& levelName) {
    if (OnLoadingScene.HasSubscribers()) OnLoadingScene.Raise(levelName, FakeLevel());
    Engine& engine = Engine::Get();
    if (engine.CanLoadScene(levelName)) {
        // Set before the load is requested, so that a failure report finds the name to match.
        pendingSpecificLoad_ = levelName;
        engine.LoadScene(levelName, Platform::LoadSceneMode::Single);
        return;
    }
    // Every scene of the build was built once at start-up, so a name that can't be loaded came
    // from the store: a level renamed or dropped by an update.
    RecoverFromFailedLoad(levelName, LoadFault::StoredProgress);
}

void GameManager::RecoverFromFailedLoad(const std::string& levelName, LoadFault fault) {
    const std::string shown = Platform::PreferencesStore::QuoteKey(levelName);
    if (fault == LoadFault::ShippedData) {
        // The player's progress is not at fault: erasing it would repair nothing.
        Log::Error("Level " + shown +
                   " failed to load; the fault is in the game's data, so the saved progress is kept");
        LoadFirstLevelInstead(levelName);
        return;
    }
    const std::string version = Platform::Application::Version();
    // The key holds the version that last wiped the store. A second stored-progress fault under
    // the same version ends here, which prevents an endless cycle of wipe and restart; a different
    // version may wipe once again.
    if (Preferences::HasKey(SceneLoadProblemKey) && Preferences::GetString(SceneLoadProblemKey) == version) {
        Log::Error("Something wrong with the scene configuration!");
        LoadFirstLevelInstead(levelName);
        return;
    }
    // The copy comes first: without it nothing is erased. A store in memory has nothing on disk
    // to lose.
    std::string copy, error;
    Platform::PreferencesStore* store = Preferences::Bound();
    if (store && !store->IsInMemory()) {
        copy = store->Backup(error);
        // An empty path is how a failed backup shows; error then holds the reason for the log
        // line.
        if (copy.empty()) {
            Log::Error("Level " + shown + " can't be loaded, and no copy of the store could be made (" +
                       error + "); the saved progress is kept");
            LoadFirstLevelInstead(levelName);
            return;
        }
    }
    Log::Warning("Level " + shown + " can't be loaded: the saved progress is cleared and the game restarts" +
                 (copy.empty() ? std::string() : "; the store as it was is kept in '" + copy + "'"));
    {
        Preferences::Transaction wipe;
        // The marker is written after the deletion, or it would be erased with the rest and the
        // version test above could not stop a second wipe. The transaction groups both changes.
        Preferences::DeleteAll();
        Preferences::SetString(SceneLoadProblemKey, version);
    }
    // A GameManager created after this restart finds no progress keys and begins at the first
    // slot.
    Engine::Get().LoadScene(0, Platform::LoadSceneMode::Single);
}

void GameManager::LoadFirstLevelInstead(const std::string& failedLevel) {
    const std::string& first = chapterDB->Chapters[0].ChapterSlots[0].LevelScene;
    Engine& engine = Engine::Get();
    // Ends the recovery chain. If the first level itself turns out broken after being queued
    // below, the failure callback leads back here with failedLevel equal to first, and no further
    // load is tried.
    if (first == failedLevel || !engine.CanLoadScene(first)) {
        Log::Error("No level can be loaded: the first level " + Platform::PreferencesStore::QuoteKey(first) +
                   " fails too");
        return;
    }
    Log::Warning("Loading the first level '" + first + "' instead");
    pendingSpecificLoad_ = first;
    engine.LoadScene(first, Platform::LoadSceneMode::Single);
}

void GameManager::HandleSceneLoadFailed(const std::string& sceneName) {
    GameManager* gm = instance.Get();
    // Reports about loads queued by LoadNextLevel or ResetLevel stop here, since both clear the
    // pending name first.
    if (!gm || gm->pendingSpecificLoad_.empty() || gm->pendingSpecificLoad_ != sceneName) return;
    // Cleared before recovering, because LoadFirstLevelInstead may put a new name here that must
    // survive.
    gm->pendingSpecificLoad_.clear();
    gm->RecoverFromFailedLoad(sceneName, LoadFault::ShippedData);
}

void GameManager::LoadNextLevel() {
    GameManager* gm = instance.Get();
    if (!gm || !gm->tableUsable_) {
        Log::Error("LoadNextLevel: no GameManager with a usable chapter table");
        return;
    }
    // An earlier specific load is superseded; a late failure report for it must not replace the
    // level queued below.
    gm->pendingSpecificLoad_.clear();
    // The namespace is needed because plain ChapterDB names the static member function inside this
    // class. In ChapterDB::Place below, lookup before the :: ignores functions and finds the type.
    const MultisceneLevelManagement::ChapterDB& db = *gm->chapterDB;

    std::string scene;
    {
        // The keys of one step reach the store together: a kill between two of them would leave
        // a place the table never produces (a slot of one chapter with the scene of another).
        Preferences::Transaction step;
        const ChapterDB::Place from{CurrentChapter(), CurrentChapterLevel(), gm->randomizing};
        const ChapterDB::Place to = db.Next(from);
        if (to.chapter != from.chapter) SetCurrentChapter(to.chapter);
        // Kept in memory only; after a restart OnCreate derives it again from the chapter index
        // stored above.
        gm->randomizing = to.randomizing;
        SetCurrentChapterLevel(to.slot);

        // Next returns a slot inside the chapter that ChapterAt picks for the same place, so the
        // index needs no check.
        scene = db.ChapterAt(to).ChapterSlots[static_cast<size_t>(to.slot)].LevelScene;
        if (scene.empty()) {
            const int count = static_cast<int>(db.RandomLevelsPool.size());
            // The pool can't be empty here: BrokenRule refuses a table in which a reachable slot
            // has no scene and the pool holds no name.
            int i = Platform::Random::Range(0, count);
            if (db.RandomLevelsPool[static_cast<size_t>(i)] == LastLevel()) {
                if (gm->debugLevelManagement) Log::Info("Would repeat random level");
                // Takes the neighbour instead of drawing again: in a pool of 4, index 1 becomes 2
                // and index 3 wraps to 0. A pool of one has no other entry and repeats its level.
                i = i + 1 == count ? 0 : i + 1;
            }
            scene = db.RandomLevelsPool[static_cast<size_t>(i)];
        }

        // Has to follow the draw, which compares against the previous level's name.
        SetLastLevel(scene);
        const int fake = FakeLevel();
        SetFakeLevel(fake == INT_MAX ? fake : fake + 1);  // grows until it can't; never wraps
    }  // committed: the lines below report a step that is in the store
    if (gm->debugLevelManagement) {
        Log::Info((gm->randomizing ? std::string("Random") : std::to_string(CurrentChapterLevel())) + "-" +
                  std::to_string(CurrentChapter()) + " (" + scene + ")(Fake Level " +
                  std::to_string(FakeLevel()) + ") being loaded");
    }
    // Raised after the commit, so a subscriber that reads the progress keys sees the level about
    // to load, not the one just finished.
    if (OnLoadingScene.HasSubscribers()) OnLoadingScene.Raise(scene, FakeLevel());
    Engine::Get().LoadScene(scene, Platform::LoadSceneMode::Single);
}

void GameManager::ResetLevel() {
    Engine& engine = Engine::Get();
    Platform::Scene* active = engine.ActiveScene();
    const std::string name = active ? active->Name() : std::string();
    if (OnSceneReset.HasSubscribers()) OnSceneReset.Raise(name, FakeLevel());
    // The instance is needed only for this; without a manager the event and the reload still go
    // ahead.
    if (GameManager* gm = instance.Get()) gm->pendingSpecificLoad_.clear();
    engine.LoadScene(name, Platform::LoadSceneMode::Single);
}

void GameManager::Register(Platform::TypeRegistry& r) {
    // Only the authored fields are registered. The randomizing flag, tableUsable_ and the pending
    // name are worked out at run time.
    r.AddComponent<GameManager>("GameManager")
        .Field("chapterDB", &GameManager::chapterDB)
        .Field("cameraAndBackground", &GameManager::cameraAndBackground)
        .Field("debugLevelManagement", &GameManager::debugLevelManagement);
}

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
