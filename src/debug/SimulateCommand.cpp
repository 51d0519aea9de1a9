/*
 * Parses the command line, plays each requested level with several bots and reports on the runs.
 * Main settles the level list first, then runs the bots one after another, writing a level's
 * report as soon as its runs are done and keeping the results for the summary table and the exit
 * code. Progress and errors go to standard error, the table to standard output. Exit code 2 also
 * covers an empty chapter table and a report that could not be written.
 */
#include "debug/SimulateCommand.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "debug/SimulationReport.h"
#include "debug/Simulator.h"
#include "flow/Chapter.h"
#include "flow/ChapterDB.h"
#include "platform/core/Assets.h"
#include "platform/core/AuthoringError.h"
#include "platform/core/Log.h"

namespace Corvale::Brinholt {

namespace {

// Accepts the text only if the whole of it is a number within lo to hi, both included; the negated
// test also turns away NaN. On failure `out` keeps its value.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

// One line redrawn in place on a terminal; nothing when standard error is a file.
class ProgressBar {
public:
    explicit ProgressBar(int totalRuns) : total_(totalRuns), tty_(isatty(2)) {}
    void Show(const std::string& label, int run, float seconds, float limit) {
        if (!tty_) return;
        const int width = 30;
        // Finished runs plus the current one's share: run 1 of 4 at 450 of 900 s is 1.5 / 4 =
        // 0.375, drawn as 11 of 30 marks and 37%. The cap at 1 keeps a run that passes its limit
        // from pushing `filled` beyond `width`, which would make the count of dots negative.
        float f = (run + std::min(seconds / limit, 1.f)) / static_cast<float>(total_);
        int filled = static_cast<int>(f * width);
        std::fprintf(stderr, "\r[%s%s] %3d%% %-28s %5.1f min", std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), static_cast<int>(f * 100), label.c_str(),
                     seconds / 60);
        std::fflush(stderr);
    }
    void Done() {
        if (tty_) std::fprintf(stderr, "\n");
    }

private:
    int total_;
    bool tty_;
};

}  // namespace

std::string SimulateCommand::Usage() {
    return "usage: brinholt simulate (--level NAME | --all) [--bots N] [--minutes M] [--seed S] [--out DIR]"
           " [--assets DIR]\n";
}

// `error` is set only when loading the table throws; a table that names no levels gives an empty
// list and leaves `error` as it was.
std::vector<std::string> SimulateCommand::ChapterLevels(std::string& error) {
    using MultisceneLevelManagement::ChapterDB;
    std::vector<std::string> out;
    const ChapterDB* db = nullptr;
    try {
        db = Platform::Assets::Load<ChapterDB>("Chapters");
    } catch (const Platform::AuthoringError& e) {
        error = e.what();
        return out;
    }
    std::set<std::string> seen;
    // The set only spots repeats while the vector keeps the order, so a level used several times
    // stays at its first place; empty names are skipped.
    auto add = [&](const std::string& s) {
        if (!s.empty() && seen.insert(s).second) out.push_back(s);
    };
    for (auto& chapter : db->Chapters)
        for (auto& slot : chapter.ChapterSlots) add(slot.LevelScene);
    for (auto& slot : db->FinalLoopingChapter.ChapterSlots) add(slot.LevelScene);
    for (auto& s : db->RandomLevelsPool) add(s);
    return out;
}

int SimulateCommand::Main(const std::vector<std::string>& args) {
    std::vector<std::string> levels;
    bool all = false;
    double bots = 2, minutes = 15, seed = 1;
    std::string out = "simulation", assets = BRINHOLT_ASSET_DIR;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and steps past it. A missing or out-of-range value makes its
        // branch fail and falls through to the error below, where `a` still names the option:
        // "--bots 99" is reported as '--bots'.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--all")
            all = true;
        else if (a == "--level" && value(v))
            levels.push_back(v);
        else if (a == "--bots" && value(v) && ParseNumber(v, 1, 64, bots)) {
        } else if (a == "--minutes" && value(v) && ParseNumber(v, 0.1, 600, minutes)) {
        } else if (a == "--seed" && value(v) && ParseNumber(v, 0, 4294967295.0, seed)) {
        } else if (a == "--out" && value(v))
            out = v;
        else if (a == "--assets" && value(v))
            assets = v;
        else {
            std::fprintf(stderr, "simulate: bad argument '%s'\n%s", a.c_str(), Usage().c_str());
            return 2;
        }
    }
    // Must come before ChapterLevels, which loads the chapter table through Assets.
    Platform::Assets::SetRoot(assets);
    // The levels' own chatter would bury the progress bar; warnings and errors still show.
    Platform::Log::SetTerminalLevel(Platform::LogLevel::Warning);
    if (all) {
        std::string error;
        // Replaces whatever --level collected, so --all wins when both are given.
        levels = ChapterLevels(error);
        if (levels.empty()) {
            std::fprintf(stderr, "simulate: no levels in the chapter table: %s\n", error.c_str());
            return 2;
        }
    }
    if (levels.empty()) {
        std::fprintf(stderr, "%s", Usage().c_str());
        return 2;
    }

    // A fraction is cut off, so 2.9 means 2 bots; the lower limit of 1 keeps at least one.
    const int botCount = static_cast<int>(bots);
    ProgressBar bar(static_cast<int>(levels.size()) * botCount);
    std::vector<std::vector<SimulationResult>> results;
    int run = 0;
    double simulated = 0, real = 0;
    for (const std::string& level : levels) {
        std::vector<SimulationResult> runs;
        for (int b = 0; b < botCount; ++b, ++run) {
            // Even numbers are greedy, so a single bot is a greedy one. With --bots 3 --seed 7 a
            // level gets greedy 7, wanderer 8 and greedy 9, and the next level starts again at 7.
            auto kind = b % 2 == 0 ? SimulationBot::Kind::Greedy : SimulationBot::Kind::Wanderer;
            const std::string label = level + (b % 2 == 0 ? " greedy" : " wanderer");
            Simulator::Settings s;
            s.assetDir = assets;
            s.minutes = static_cast<float>(minutes);
            // Holds references to this pass's locals and the run counter, so it is only valid
            // while this pass lasts.
            s.progress = [&](float t) { bar.Show(label, run, t, s.minutes * 60); };
            runs.push_back(
                Simulator::Run(s, level, kind, static_cast<uint64_t>(seed) + static_cast<uint64_t>(b)));
            simulated += runs.back().gameSeconds;
            real += runs.back().realSeconds;
        }
        std::string error;
        // A failed write ends the command at once; reports of earlier levels stay on disk. Done()
        // ends the bar's line first so the message starts on its own.
        if (!SimulationReport::WriteLevel(out + "/" + level, runs, error)) {
            bar.Done();
            std::fprintf(stderr, "simulate: %s\n", error.c_str());
            return 2;
        }
        results.push_back(std::move(runs));
    }
    bar.Done();
    const std::string table = SimulationReport::SummaryTable(results);
    std::printf("%s", table.c_str());
    std::printf("simulated %.1f game minutes in %.1f s (%.0fx real time); reports in %s/\n", simulated / 60,
                real, real > 0 ? simulated / real : 0.0, out.c_str());
    if (FILE* f = std::fopen((out + "/summary.md").c_str(), "w")) {
        std::fputs(table.c_str(), f);
        std::fclose(f);
    }
    bool ok = true;
    for (auto& runs : results) {
        // One level failing either check makes the exit code 1, though by now the reports have
        // been written and the table printed.
        ok = ok && SimulationReport::MedianGreedyWin(runs) > 0 &&
             SimulationReport::LevelDeadEnds(runs).empty();
    }
    return ok ? 0 : 1;
}

}  // namespace Corvale::Brinholt
