#pragma once
#include <string>
#include <vector>

#include "debug/SimulationResult.h"

namespace Corvale::Brinholt {

// Writes a simulated level's results to a folder: report.md (each bot's milestones and the dead
// ends), events.csv and samples.csv, and the currency and cargo plots (currency.png, cargo.png)
// drawn by scripts/plot_simulation.py with matplotlib when python3 has it.
class SimulationReport {
public:
    // Returns false (with `error`) when the folder or a file cannot be written; a missing plotter
    // is not an error (the CSV files stay).
    static bool WriteLevel(const std::string& dir, const std::vector<SimulationResult>& runs,
                           std::string& error);
    // One row per level: level, median time to win of the greedy bots, slowest bot, dead ends.
    static std::string SummaryTable(const std::vector<std::vector<SimulationResult>>& levels);
    // The median game seconds to win of the greedy bots that won (0 when none did).
    static float MedianGreedyWin(const std::vector<SimulationResult>& runs);
    // Dead ends that count against the level: every one the greedy bots met, and the level's own.
    static std::vector<std::string> LevelDeadEnds(const std::vector<SimulationResult>& runs);
};

}  // namespace Corvale::Brinholt
