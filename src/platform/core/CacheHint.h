#pragma once
#include <cstddef>

namespace Platform {

// Hints for loops that wait on scattered memory: ask for what a later item will read while this one
// is worked on. Only a hint; it never faults, even on a pointer that would.
// GCC takes a prefetch for no effect at all: a function of hints alone (a loop's look-ahead kept
// out of line) counts as one whose call can go, and its hints go with it. Ask in the loop itself.
struct CacheHint {
    static constexpr size_t kLine = 64;  // bytes in a cache line on the machines we run on
    // Asks for the cache lines covering `bytes` at `p`.
    static void Prefetch(const void* p, size_t bytes = 2 * kLine) {
        const char* at = static_cast<const char*>(p);
        for (size_t offset = 0; offset < bytes; offset += kLine) __builtin_prefetch(at + offset);
    }
};

}  // namespace Platform
