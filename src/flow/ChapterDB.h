#pragma once
#include <string>
#include <vector>

#include "flow/Chapter.h"
#include "platform/DataAsset.h"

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

    static void Register(Platform::TypeRegistry& r);
};

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
