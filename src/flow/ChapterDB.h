#pragma once
#include <optional>
#include <string>
#include <vector>

#include "flow/Chapter.h"
#include "platform/core/DataAsset.h"

namespace Corvale::Brinholt::MultisceneLevelManagement {

// The chapter table (a data asset): the authored chapters in playing order, the chapter that loops
// once they are used up, and the pool from which slots with an empty LevelScene draw a level.
// Read-only and shared.
class ChapterDB : public Platform::DataAsset {
public:
    std::vector<std::string> RandomLevelsPool;  // scene names
    Chapter FinalLoopingChapter;
    std::vector<Chapter> Chapters;

    // The first broken rule of the table, worded for its author, or the empty string:
    //   - "Chapters" holds at least one chapter;
    //   - every chapter, FinalLoopingChapter included, holds at least one slot;
    //   - the first slot of the first chapter names a scene (the first run loads it directly,
    //     never from the pool);
    //   - no entry of RandomLevelsPool is empty;
    //   - RandomLevelsPool holds a name if any slot the next-level step can reach (every slot but
    //     the very first) has an empty LevelScene;
    //   - with a build list: every scene the table names is in it.
    std::string BrokenRule(const std::vector<std::string>* buildList = nullptr) const;

    // A place in the table: chapter and slot as stored (-1 when absent), and whether the looping
    // chapter is played.
    struct Place {
        int chapter = 0;
        int slot = 0;
        bool randomizing = false;
        bool operator==(const Place&) const = default;
    };
    // The chapter played at `at`: FinalLoopingChapter while randomizing or past the authored
    // chapters, else Chapters[chapter] (Chapters[0] for -1). Needs a table that meets its rules.
    const Chapter& ChapterAt(const Place& at) const;
    // One next-level step: the next slot; past a chapter's last slot (or a stored slot beyond its
    // end) slot 0 of the next chapter, the looping one after the last, which then starts over.
    // Safe for any stored value: nothing wraps, and the result's slot is always in its chapter.
    Place Next(const Place& from) const;

    // Where `scene` first comes in a play from the start, with the level number the player sees
    // there (1 for the first slot of the first chapter, one more per slot after it): its first slot
    // in the authored chapters, else in the looping chapter, where a pool level takes the slot of
    // its place in the pool (it may fill any of them). Nothing for a scene the table doesn't name.
    struct Shown {
        Place place;
        int number = 1;
    };
    std::optional<Shown> FirstPlaceOf(const std::string& scene) const;

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
