/*
 * Guards a store with a non-blocking flock on a file beside it, whose content is the holder's
 * process id. The lock lives as long as the descriptor in the returned object, so the caller must
 * keep that object.
 */
#include "platform/core/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace Platform {

std::unique_ptr<StoreLock> StoreLock::Acquire(const std::string& storePath, std::string& error) {
    if (storePath.empty() || storePath == ":memory:") return std::unique_ptr<StoreLock>(new StoreLock(-1));
    const std::string path = storePath + ".lock";
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // Opened without O_TRUNC, because a refused process still has to read the holder's id.
    // O_CLOEXEC keeps programs started by exec from inheriting the descriptor and holding the lock
    // on.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::unique_ptr<StoreLock>(new StoreLock(-1));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read first, since pread and close may overwrite errno.
        const bool held = errno == EWOULDBLOCK;
        char pid[32] = {};
        const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        if (!held) return std::unique_ptr<StoreLock>(new StoreLock(-1));
        std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        // Only digits are quoted: "4213\n" is trimmed to "4213", while anything else leaves the
        // process out of the message.
        if (holder.find_first_not_of("0123456789") != std::string::npos) holder.clear();
        error = "Preferences store '" + storePath + "' is in use by another running game" +
                (holder.empty() ? std::string() : " (process " + holder + ")") +
                "; only one game at a time may use a store: close the other one, or give this one " +
                "its own with --prefs PATH";
        return nullptr;
    }
    const std::string mine = std::to_string(::getpid()) + "\n";
    // Emptied first, or writing "678\n" over "12345\n" would leave "678\n5\n".
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd, mine.data(), mine.size(), 0);
    }
    return std::unique_ptr<StoreLock>(new StoreLock(fd));
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace Platform
