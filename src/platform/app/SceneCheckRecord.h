#pragma once
#include <string>

namespace Platform {

// Start-up builds every scene of the build once to find faults of the shipped data (about a third
// of a windowed start). This remembers, in the per-user cache folder, that they all built for the
// asset folder and the executable as they were then, so a start with both unchanged skips them. A
// fingerprint covers every file of the asset folder (path, size and contents) and the executable
// (path, size, modification time, version). Only a pass is recorded; a missing, unreadable or
// different record means checking again. Debug builds check at every start regardless.
class SceneCheckRecord {
public:
    // "" when the asset folder can't be read (nothing is then recorded or trusted).
    static std::string Fingerprint(const std::string& assetRoot);
    // $XDG_CACHE_HOME/Corvale/Brinholt/scene-checks, or under ~/.cache; "" without either.
    static std::string DefaultPath();
    static bool Passed(const std::string& path, const std::string& fingerprint);
    // Best effort: a record that can't be written costs the next start its checks, nothing more.
    static void Record(const std::string& path, const std::string& fingerprint);
};

}  // namespace Platform
