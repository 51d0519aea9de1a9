/*
 * Shows the player's place in the current chapter on a progress bar and the level number on a
 * label. OnStart waits briefly for the game manager, then ShowCurrent asks CurrentProgress for the
 * place and fills both. On a win, if animateOnWin is set, HandleWin redraws the same state and
 * then moves the bar on. CurrentProgress only reads; nothing here changes the stored progress.
 */
#include "ui/ProgressBarCaller.h"

#include <algorithm>
#include <string>

#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"
#include "ui/ProgressBarController.h"
#include "ui/ProgressionIcon.h"

namespace Corvale::Brinholt {

using MultisceneLevelManagement::GameManager;

// On false the output arguments are left untouched, so the caller's starting values stand.
bool ProgressBarCaller::CurrentProgress(const std::string& scene, int& levels, int& current, int& number) {
    const MultisceneLevelManagement::ChapterDB* db = GameManager::ChapterDB();
    if (!GameManager::IsInstanced() || !db || db->Chapters.empty()) return false;
    MultisceneLevelManagement::ChapterDB::Place at{
        GameManager::CurrentChapter(), GameManager::CurrentChapterLevel(), GameManager::Randomizing()};
    number = std::max(GameManager::FakeLevel(), 1);
    // A level opened on its own (a developer's --scene) is not the one the stored progress plays:
    // it shows its own place in the chapter table. The store is left as it is.
    if (!scene.empty() && scene != GameManager::ProgressLevel())
        if (auto shown = db->FirstPlaceOf(scene)) at = shown->place, number = shown->number;
    const MultisceneLevelManagement::Chapter& chapter = db->ChapterAt(at);
    levels = static_cast<int>(chapter.ChapterSlots.size());
    // Keeps the index inside the chapter: slot 7 of 5 levels becomes 4, and an empty chapter gives
    // 0.
    current = std::clamp(at.slot, 0, std::max(levels - 1, 0));
    return true;
}

void ProgressBarCaller::OnCreate() {
    // OnDestroy tests the same flag, so it must not change in between, or Join and Leave would no
    // longer pair up.
    if (animateOnWin) LevelManager::OnWinGame.Join<&ProgressBarCaller::HandleWin>(this);
}

void ProgressBarCaller::OnDestroy() {
    if (animateOnWin) LevelManager::OnWinGame.Leave<&ProgressBarCaller::HandleWin>(this);
}

void ProgressBarCaller::OnStart() {
    StartRoutine(ShowWhenKnown());
}

Platform::Routine ProgressBarCaller::ShowWhenKnown() {
    // Waits at most 10 frames. If the manager never appears, ShowCurrent still runs, writes the
    // label and hides the bar.
    for (int frame = 0; frame < 10 && !GameManager::IsInstanced(); ++frame)
        co_await Platform::Routine::NextFrame();
    int levels = 0, current = 0;
    ShowCurrent(levels, current);
}

// Returns true only when the bar exists and was set up, which is why HandleWin can use it
// unchecked.
bool ProgressBarCaller::ShowCurrent(int& levels, int& current) {
    ProgressBarController* b = bar.Get();
    const Platform::Scene* own = GetSceneObject()->GetScene();
    // The number for the label when CurrentProgress fails; it is never below 1.
    int number = std::max(GameManager::FakeLevel(), 1);
    const bool known = CurrentProgress(own ? own->Name() : std::string(), levels, current, number);
    if (Platform::TextLabel* t = levelText.Get()) t->SetText("LEVEL " + std::to_string(number));
    if (!b) return false;
    // A bar needs at least two levels to show progress, and no more levels than it has icons.
    if (!known || levels < 2 || levels > b->IconCount()) {
        b->GetSceneObject()->SetActive(false);
        return false;
    }
    b->Setup(levels);
    b->SetCurrentLevel(current);
    return true;
}

void ProgressBarCaller::HandleWin() {
    int levels = 0, current = 0;
    if (!ShowCurrent(levels, current)) return;
    ProgressBarController* b = bar.Get();
    // With 5 levels, winning index 3 animates from 3 to 4, while winning index 4 has no next icon
    // and goes to the other branch.
    if (current + 1 < levels) {
        b->AnimateNextLevel(current, current + 1);
    } else if (ProgressionIcon* last = b->Icon(current)) {
        // The chapter's last level: nothing to move on to within this bar.
        last->SetAsCurrent(false);
        last->SetAsCompleted(true);
    }
}

void ProgressBarCaller::Register(Platform::TypeRegistry& r) {
    r.AddComponent<ProgressBarCaller>("ProgressBarCaller")
        .Field("bar", &ProgressBarCaller::bar)
        .Field("levelText", &ProgressBarCaller::levelText)
        .Field("animateOnWin", &ProgressBarCaller::animateOnWin);
}

}  // namespace Corvale::Brinholt
