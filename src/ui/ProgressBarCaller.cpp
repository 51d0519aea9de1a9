#include "ui/ProgressBarCaller.h"

#include <algorithm>
#include <string>

#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"
#include "ui/ProgressBarController.h"
#include "ui/ProgressionIcon.h"

namespace Corvale::Brinholt {

using MultisceneLevelManagement::GameManager;

bool ProgressBarCaller::CurrentProgress(int& levels, int& current) {
    const MultisceneLevelManagement::ChapterDB* db = GameManager::ChapterDB();
    if (!GameManager::IsInstanced() || !db || db->Chapters.empty()) return false;
    const int c = GameManager::CurrentChapter();
    const int count = static_cast<int>(db->Chapters.size());
    const MultisceneLevelManagement::Chapter& chapter =
        GameManager::Randomizing() || c >= count ? db->FinalLoopingChapter
                                                 : db->Chapters[static_cast<size_t>(std::max(c, 0))];
    levels = static_cast<int>(chapter.ChapterSlots.size());
    current = std::clamp(GameManager::CurrentChapterLevel(), 0, std::max(levels - 1, 0));
    return true;
}

void ProgressBarCaller::OnCreate() {
    if (animateOnWin) LevelManager::OnWinGame.Join<&ProgressBarCaller::HandleWin>(this);
}

void ProgressBarCaller::OnDestroy() {
    if (animateOnWin) LevelManager::OnWinGame.Leave<&ProgressBarCaller::HandleWin>(this);
}

void ProgressBarCaller::OnStart() {
    StartRoutine(ShowWhenKnown());
}

Platform::Routine ProgressBarCaller::ShowWhenKnown() {
    for (int frame = 0; frame < 10 && !GameManager::IsInstanced(); ++frame)
        co_await Platform::Routine::NextFrame();
    int levels = 0, current = 0;
    ShowCurrent(levels, current);
}

bool ProgressBarCaller::ShowCurrent(int& levels, int& current) {
    ProgressBarController* b = bar.Get();
    if (Platform::TextLabel* t = levelText.Get())
        t->SetText("LEVEL " + std::to_string(std::max(GameManager::FakeLevel(), 1)));
    if (!b) return false;
    if (!CurrentProgress(levels, current) || levels < 2 || levels > b->IconCount()) {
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
