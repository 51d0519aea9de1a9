/*
 * Turns the results of one level's runs into Markdown and CSV files, and those of several levels
 * into one Markdown table. The methods hold no state. The report and the table both take their
 * counted dead ends from the same function, so they agree on what is held against a level. The
 * plotter runs last, as a child process reading the CSV files from the report folder, and its
 * failure only logs a warning.
 */
#include "debug/SimulationReport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Log.h"

namespace Corvale::Brinholt {

namespace fs = std::filesystem;

namespace {

std::string Minutes(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", seconds / 60.f);
    return buf;
}

// CSV fields are our own names and numbers; quote them anyway so a comma in a name stays one field.
std::string Csv(const std::string& s) {
    // A quote inside the field is doubled, so a"b becomes "a""b" and a CSV reader gets the
    // original text back.
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Runs the plotter without a shell, so the folder's name is only ever an argument.
void Plot(const std::string& dir) {
    const std::string script = BRINHOLT_ASSET_DIR "/../scripts/plot_simulation.py";
    if (!fs::exists(script)) return;
    pid_t pid = fork();
    if (pid == 0) {
        // Debian's interpreter first: its python3-matplotlib is the one the scripts install.
        const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        execlp(python, python, script.c_str(), dir.c_str(), static_cast<char*>(nullptr));
        // execlp returns only when it fails. _exit then ends the child without flushing the stdio
        // buffers copied from the parent, and 127 reaches the status check below as a failure.
        _exit(127);
    }
    if (pid < 0) return;
    int status = 0;
    // Waits for the child, so the plots are finished, or known to have failed, before WriteLevel
    // returns.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Platform::Log::Warning("No plots in " + dir +
                               ": python3 with matplotlib is needed (the CSV files are there)");
}

}  // namespace

float SimulationReport::MedianGreedyWin(const std::vector<SimulationResult>& runs) {
    std::vector<float> t;
    for (auto& r : runs)
        if (r.greedy && r.won) t.push_back(r.winTime);
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    // With wins at 300, 420 and 600 the middle one, 420, is taken; with only 300 and 420 the two
    // middle ones average to 360.
    return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
}

std::vector<std::string> SimulationReport::LevelDeadEnds(const std::vector<SimulationResult>& runs) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (auto& r : runs) {
        for (auto& d : r.deadEnds) {
            // The wanderer is meant to be slow: its own stalls are findings, not faults of the level.
            bool botLine = d.rfind(r.bot + ":", 0) == 0;
            if (botLine && !r.greedy) continue;
            // Runs of the same level can repeat a finding word for word; the set drops repeats
            // while the vector keeps the order of first appearance.
            if (seen.insert(d).second) out.push_back(d);
        }
    }
    return out;
}

bool SimulationReport::WriteLevel(const std::string& dir, const std::vector<SimulationResult>& runs,
                                  std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "can't create " + dir + ": " + ec.message();
        return false;
    }
    std::ofstream md(dir + "/report.md"), ev(dir + "/events.csv"), sm(dir + "/samples.csv");
    if (!md || !ev || !sm) {
        error = "can't write the report files in " + dir;
        return false;
    }
    const std::string level = runs.empty() ? "" : runs.front().level;
    md << "# Simulated play of " << level << "\n\n";
    md << "| bot | won | time to win (min) | sites built | sales | upgrades | real seconds "
          "|\n|---|---|---|---|---|---|---|\n";
    for (auto& r : runs) {
        int sales = 0, upgrades = 0;
        for (auto& e : r.events) sales += e.kind == "sale", upgrades += e.kind == "upgrade";
        md << "| " << r.bot << " | " << (r.won ? "yes" : "no") << " | " << (r.won ? Minutes(r.winTime) : "-")
           << " | " << r.sitesBuilt << "/" << r.sitesTotal << " | " << sales << " | " << upgrades << " | "
           << r.realSeconds << " |\n";
    }
    md << "\n## Milestones\n\n";
    for (auto& r : runs) {
        md << "### " << r.bot << "\n\n";
        for (auto& e : r.events)
            md << "- " << Minutes(e.time) << " min: " << e.kind << " " << e.what << " (currency "
               << e.currency << ")\n";
        md << "\n";
    }
    auto dead = LevelDeadEnds(runs);
    md << "## Dead ends\n\n";
    if (dead.empty()) md << "None.\n";
    for (auto& d : dead) md << "- " << d << "\n";
    // Lists what LevelDeadEnds left out by using the same prefix test, so a change to one needs
    // the same change in the other.
    for (auto& r : runs)
        for (auto& d : r.deadEnds)
            if (!r.greedy && d.rfind(r.bot + ":", 0) == 0) md << "- (slow bot, not counted) " << d << "\n";

    ev << "bot,time,kind,what,currency\n";
    sm << "bot,time,currency,cargo_used,cargo_capacity,x,z,goal\n";
    for (auto& r : runs) {
        for (auto& e : r.events)
            ev << Csv(r.bot) << "," << e.time << "," << e.kind << "," << Csv(e.what) << "," << e.currency
               << "\n";
        for (auto& s : r.samples)
            sm << Csv(r.bot) << "," << s.time << "," << s.currency << "," << s.cargoUsed << ","
               << s.cargoCapacity << "," << s.x << "," << s.z << "," << Csv(s.goal) << "\n";
    }
    // The streams must be closed before plotting, or the plotter could read CSV files whose last
    // rows are still buffered.
    md.close(), ev.close(), sm.close();
    Plot(dir);
    return true;
}

std::string SimulationReport::SummaryTable(const std::vector<std::vector<SimulationResult>>& levels) {
    std::ostringstream out;
    out << "| level | median time to win (min) | slowest bot | dead ends |\n|---|---|---|---|\n";
    for (auto& runs : levels) {
        if (runs.empty()) continue;
        const SimulationResult* slowest = nullptr;
        for (auto& r : runs) {
            // An unwon run counts as 1e9 seconds, slower than a win, and the -1 start makes the
            // first run the initial choice. Only a strictly larger time replaces it, so with 600,
            // not won, not won the second run is named.
            float t = r.won ? r.winTime : 1e9f;
            float s = slowest ? (slowest->won ? slowest->winTime : 1e9f) : -1;
            if (t > s) slowest = &r;
        }
        float median = MedianGreedyWin(runs);
        auto dead = LevelDeadEnds(runs);
        out << "| " << runs.front().level << " | " << (median > 0 ? Minutes(median) : "not won") << " | "
            << slowest->bot << " " << (slowest->won ? Minutes(slowest->winTime) + " min" : "not won")
            << " | ";
        if (dead.empty()) out << "none";
        for (size_t i = 0; i < dead.size(); ++i) out << (i ? "; " : "") << dead[i];
        out << " |\n";
    }
    return out.str();
}

}  // namespace Corvale::Brinholt
