/*
 * Checks the authored chapter table and answers where play goes next and where a scene first
 * appears. BrokenRule comes first: ChapterAt and Next index the table without checking for empty
 * lists, so they rely on a table that passed it. A place whose chapter equals the count of
 * authored chapters means the looping chapter, and all the lookups share that convention. The
 * methods are const and keep no state between calls; the caller stores the place.
 */
#include "flow/ChapterDB.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt::MultisceneLevelManagement {

namespace {
// Chapter "Chapters[1]" with slot 2 gives "Chapters[1].ChapterSlots[2]", the path of the entry in
// the table.
std::string SlotName(const std::string& chapter, size_t slot) {
    return chapter + ".ChapterSlots[" + std::to_string(slot) + "]";
}
}  // namespace

std::string ChapterDB::BrokenRule(const std::vector<std::string>* buildList) const {
    if (Chapters.empty()) return "\"Chapters\" holds no chapter; the table needs at least one";

    // Every chapter with its name for messages, the looping one last.
    std::vector<std::pair<std::string, const Chapter*>> all;
    for (size_t c = 0; c < Chapters.size(); ++c)
        all.emplace_back("Chapters[" + std::to_string(c) + "]", &Chapters[c]);
    all.emplace_back("FinalLoopingChapter", &FinalLoopingChapter);

    // Must come before the next rule, which reads ChapterSlots[0] of the first chapter.
    for (auto& [name, chapter] : all)
        if (chapter->ChapterSlots.empty()) return name + " holds no slot; every chapter needs at least one";

    if (Chapters[0].ChapterSlots[0].LevelScene.empty())
        return "Chapters[0].ChapterSlots[0] has an empty LevelScene; the first level of the game must name a "
               "scene "
               "(the first run loads it directly, not from RandomLevelsPool)";

    for (size_t i = 0; i < RandomLevelsPool.size(); ++i)
        if (RandomLevelsPool[i].empty())
            return "RandomLevelsPool[" + std::to_string(i) + "] is empty; pool entries must name scenes";

    if (RandomLevelsPool.empty()) {
        for (auto& [name, chapter] : all)
            for (size_t s = 0; s < chapter->ChapterSlots.size(); ++s) {
                // The comparison is by address, so only the first authored chapter is excused;
                // slot 0 of the looping chapter is still checked.
                if (chapter == &Chapters[0] && s == 0) continue;  // never reached by a next-level step
                if (chapter->ChapterSlots[s].LevelScene.empty())
                    return SlotName(name, s) +
                           " has an empty LevelScene, which draws a level from RandomLevelsPool, but the "
                           "pool is empty";
            }
    }

    if (buildList) {
        auto inBuild = [&](const std::string& scene) {
            return std::find(buildList->begin(), buildList->end(), scene) != buildList->end();
        };
        for (auto& [name, chapter] : all)
            for (size_t s = 0; s < chapter->ChapterSlots.size(); ++s) {
                const std::string& scene = chapter->ChapterSlots[s].LevelScene;
                // An empty name is no error here: it stands for a pool draw, and the pool's own
                // names are checked below.
                if (!scene.empty() && !inBuild(scene))
                    return SlotName(name, s) + " names scene '" + scene + "', which is not in the build list";
            }
        for (size_t i = 0; i < RandomLevelsPool.size(); ++i)
            if (!inBuild(RandomLevelsPool[i]))
                return "RandomLevelsPool[" + std::to_string(i) + "] names scene '" + RandomLevelsPool[i] +
                       "', which is not in the build list";
    }
    return {};
}

const Chapter& ChapterDB::ChapterAt(const Place& at) const {
    if (at.randomizing || at.chapter >= static_cast<int>(Chapters.size())) return FinalLoopingChapter;
    return Chapters[static_cast<size_t>(std::max(at.chapter, 0))];
}

// With chapters of 2 and 3 slots, play runs {0,0}, {0,1}, {1,0}, {1,1}, {1,2}, then {2,0} with
// randomizing set. A stored slot 9 in chapter 0 fails the first test and moves on to {1,0}.
ChapterDB::Place ChapterDB::Next(const Place& from) const {
    const int n = static_cast<int>(ChapterAt(from).ChapterSlots.size());
    // `slot < n - 1` rather than `slot + 1 < n`: a stored INT_MAX must not wrap. A cleared store
    // reads -1, which steps to slot 0.
    if (from.slot < n - 1) return {from.chapter, std::max(from.slot, -1) + 1, from.randomizing};
    // While randomizing the chapter index stays and the looping chapter starts over.
    if (from.randomizing || from.chapter >= static_cast<int>(Chapters.size())) return {from.chapter, 0, true};
    const int chapter = std::max(from.chapter, -1) + 1;  // below the chapters' count: can't wrap
    // Randomizing turns on in the same step that brings the index up to the chapters' count.
    return {chapter, 0, chapter >= static_cast<int>(Chapters.size())};
}

std::optional<ChapterDB::Shown> ChapterDB::FirstPlaceOf(const std::string& scene) const {
    if (scene.empty()) return std::nullopt;
    // With chapters of 2 and 3 slots, slot 1 of chapter 1 has number 2 + 1 + 1 = 4, and the
    // looping chapter starts at 6.
    int before = 0;  // slots played before the chapter looked at
    for (size_t c = 0; c < Chapters.size(); ++c) {
        const auto& slots = Chapters[c].ChapterSlots;
        for (size_t s = 0; s < slots.size(); ++s)
            if (slots[s].LevelScene == scene)
                return Shown{{static_cast<int>(c), static_cast<int>(s), false},
                             before + static_cast<int>(s) + 1};
        before += static_cast<int>(slots.size());
    }
    const auto& loop = FinalLoopingChapter.ChapterSlots;
    // Also keeps the modulo below from dividing by zero, since this method doesn't require a
    // checked table.
    if (loop.empty()) return std::nullopt;
    const int looping = static_cast<int>(Chapters.size());
    for (size_t s = 0; s < loop.size(); ++s)
        if (loop[s].LevelScene == scene)
            return Shown{{looping, static_cast<int>(s), true}, before + static_cast<int>(s) + 1};
    for (size_t i = 0; i < RandomLevelsPool.size(); ++i)
        if (RandomLevelsPool[i] == scene) {
            // With 3 looping slots, pool entry 4 takes slot 4 % 3 = 1.
            const int s = static_cast<int>(i % loop.size());
            return Shown{{looping, s, true}, before + s + 1};
        }
    return std::nullopt;
}

void ChapterDB::Register(Platform::TypeRegistry& r) {
    // BrokenRule's messages use these same names, so a rename has to be made in both places.
    r.AddAsset<ChapterDB>("ChapterDB")
        .Field("RandomLevelsPool", &ChapterDB::RandomLevelsPool)
        .Field("FinalLoopingChapter", &ChapterDB::FinalLoopingChapter)
        .Field("Chapters", &ChapterDB::Chapters);
}

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
