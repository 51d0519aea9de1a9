#pragma once
#include <string>
#include <vector>

namespace Corvale::Brinholt {

// `brinholt simulate --level NAME | --all [--bots N] [--minutes M] [--seed S] [--out DIR]
// [--assets DIR]`: plays levels headless with bots and writes a report per level (see
// SimulationReport); --all plays every level of the chapter table and prints one summary table.
// Bots alternate greedy and wandering, seeds S, S+1, ...; the default is two bots (one of each).
class SimulateCommand {
public:
    // args are those after "simulate". Returns the exit code: 0 done, 1 a level had dead ends or was
    // not won by a greedy bot, 2 bad arguments.
    static int Main(const std::vector<std::string>& args);
    static std::string Usage();
    // The chapter table's levels in play order: authored chapters, then the looping pool.
    static std::vector<std::string> ChapterLevels(std::string& error);
};

}  // namespace Corvale::Brinholt
