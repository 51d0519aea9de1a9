#include "platform/app/SceneCheckRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Platform {

namespace {

// FNV-1a, 64 bits: the record guards against edits, not against an adversary.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    void Add(const std::string& s) {
        Add(s.data(), s.size());
        Add("", 1);  // the end of a field, so that fields cannot run into each other
    }
    void Add(uint64_t v) { Add(&v, sizeof v); }
};

bool AddExecutable(Hash& h) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    struct stat st {};
    if (ec || stat(exe.c_str(), &st) != 0) return false;
    h.Add(exe.string());
    h.Add(uint64_t(st.st_size));
    h.Add(uint64_t(st.st_mtim.tv_sec));
    h.Add(uint64_t(st.st_mtim.tv_nsec));
    h.Add(std::string(BRINHOLT_VERSION));
    return true;
}

}  // namespace

std::string SceneCheckRecord::Fingerprint(const std::string& assetRoot) {
    Hash h;
    if (!AddExecutable(h)) return "";
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(assetRoot, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec || files.empty()) return "";
    std::sort(files.begin(), files.end());
    std::vector<char> contents;
    for (const fs::path& file : files) {
        FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) return "";
        contents.resize(0);
        char buf[1 << 16];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
            contents.insert(contents.end(), buf, buf + n);
        std::fclose(in);
        h.Add(file.string().substr(std::min(file.string().size(), assetRoot.size())));
        h.Add(uint64_t(contents.size()));
        h.Add(contents.data(), contents.size());
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h.value));
    return text;
}

std::string SceneCheckRecord::DefaultPath() {
    fs::path base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        base = cache;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".cache";
    else
        return "";
    return (base / "Corvale" / "Brinholt" / "scene-checks").string();
}

bool SceneCheckRecord::Passed(const std::string& path, const std::string& fingerprint) {
    if (path.empty() || fingerprint.empty()) return false;
    std::ifstream in(path);
    std::string recorded;
    return in && std::getline(in, recorded) && recorded == fingerprint;
}

void SceneCheckRecord::Record(const std::string& path, const std::string& fingerprint) {
    if (path.empty() || fingerprint.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Written aside and renamed over the record, so a reader never sees half of one.
    const std::string temp = path + ".new" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!(out << fingerprint << '\n')) return;
    }
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
}

}  // namespace Platform
