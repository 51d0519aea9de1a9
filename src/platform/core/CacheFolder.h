#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

// The per-user cache folder, and the keys of what start-up keeps there. All of it can be made
// again: a file that is missing, unreadable or made for other inputs costs the next start time,
// never data.
class CacheFolder {
public:
    // $XDG_CACHE_HOME/Corvale/Brinholt, or ~/.cache/Corvale/Brinholt; "" without either.
    static std::string Path();

    // FNV-1a, 64 bits, over the inputs of a kept file: it guards against edits, not against an
    // adversary.
    class Key {
    public:
        void Add(const void* data, size_t n);
        // With an end mark, so that fields cannot run into each other.
        void Add(const std::string& s);
        void Add(uint64_t v) { Add(&v, sizeof v); }
        // The running executable (path, size, modification time) and the game's version: any new
        // build makes again what the old one kept. False when it can't be found.
        bool AddExecutable();
        uint64_t Value() const { return value_; }
        std::string Text() const;  // 16 hex digits

    private:
        uint64_t value_ = 1469598103934665603ull;
    };
};

}  // namespace Platform
