/*
 * Finds the per-user cache folder and builds keys from the inputs of a kept file. A caller feeds
 * the inputs to Add, in the same order each time because the hash depends on it, then takes the
 * result as a number or as text.
 */
#include "platform/core/CacheFolder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Platform {

std::string CacheFolder::Path() {
    fs::path base;
    // A variable that is set but empty counts as unset.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        base = cache;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".cache";
    else
        return "";
    return (base / "Corvale" / "Brinholt").string();
}

void CacheFolder::Key::Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
}

void CacheFolder::Key::Add(const std::string& s) {
    Add(s.data(), s.size());
    // Without the mark, "ab" then "c" would hash like "a" then "bc".
    Add("", 1);
}

bool CacheFolder::Key::AddExecutable() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    struct stat st {};
    // Failing before the first Add leaves the key unchanged.
    if (ec || stat(exe.c_str(), &st) != 0) return false;
    Add(exe.string());
    Add(uint64_t(st.st_size));
    Add(uint64_t(st.st_mtim.tv_sec));
    Add(uint64_t(st.st_mtim.tv_nsec));
    Add(std::string(BRINHOLT_VERSION));
    return true;
}

std::string CacheFolder::Key::Text() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
    return text;
}

}  // namespace Platform
