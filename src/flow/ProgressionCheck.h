#pragma once
#include <string>
#include <vector>

namespace Corvale::Brinholt::MultisceneLevelManagement {

// The start-up check of the authored progression data, run before the first scene loads so that a
// broken table stops the game at once with one clear line instead of failing levels later.
class ProgressionCheck {
public:
    // The build list: at least two scenes, "Game" at build index 1 (the splash scene at index 0
    // loads it, and a level opened on its own loads it by name), and a file for every scene.
    static bool CheckBuildList(const std::vector<std::string>& buildList, std::string& error);
    // Every chapter table (data asset of type ChapterDB) in the asset folder meets its rules
    // (ChapterDB::BrokenRule) against the build list. `error` names the file and the rule.
    static bool CheckChapterTables(const std::vector<std::string>& buildList, std::string& error);
    // Both, in that order.
    static bool Run(const std::vector<std::string>& buildList, std::string& error);
};

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
