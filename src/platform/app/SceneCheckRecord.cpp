/*
 * Computes a fingerprint of the executable and the asset files, and keeps the last one that passed
 * in a one-line text file. Passed compares a new fingerprint with that line, and Record replaces
 * it. Failures come back as empty strings or false rather than errors, which leads the caller to
 * check again.
 */
#include "platform/app/SceneCheckRecord.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/CacheFolder.h"

namespace fs = std::filesystem;

namespace Platform {

std::string SceneCheckRecord::Fingerprint(const std::string& assetRoot) {
    CacheFolder::Key h;
    if (!h.AddExecutable()) return "";
    std::error_code ec;
    std::vector<fs::path> files;
    // The error_code forms end the loop on a failure instead of throwing, and the test after it
    // turns that into "".
    for (fs::recursive_directory_iterator it(assetRoot, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec || files.empty()) return "";
    // Directory order is unspecified, so without sorting the same files could give different
    // fingerprints.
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
        // Adds the path below the root: "/a/assets/x" under "/a/assets" gives "/x". The min keeps
        // the start within the string, since substr throws beyond it.
        h.Add(file.string().substr(std::min(file.string().size(), assetRoot.size())));
        // The size goes in before the bytes to mark where one file's contents end.
        h.Add(uint64_t(contents.size()));
        h.Add(contents.data(), contents.size());
    }
    return h.Text();
}

std::string SceneCheckRecord::DefaultPath() {
    const std::string folder = CacheFolder::Path();
    return folder.empty() ? "" : (fs::path(folder) / "scene-checks").string();
}

bool SceneCheckRecord::Passed(const std::string& path, const std::string& fingerprint) {
    // An empty fingerprint must not pass, or it would match a record with an empty first line.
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
    // The stream's scope has ended, so the text is flushed and closed before the rename. The
    // process id in the name keeps two running starts off each other's temporary file.
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
}

}  // namespace Platform
