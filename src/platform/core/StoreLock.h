#pragma once
#include <memory>
#include <string>

namespace Platform {

// Keeps a second running game off a preferences store: both would advance the same progress, and
// each would overwrite the other's steps. Held for the whole run as an exclusive lock on
// `<store path>.lock` (which names the holder's process id); the system drops it when the process
// ends, however it ends, so a killed game never leaves the store locked.
class StoreLock {
public:
    // The lock for the store at `storePath`. When another process holds it: null, with `error` one
    // line naming the store and that process. When no lock file can be made (a folder that can't
    // be written): an empty lock and no error; the store itself then says what is wrong. In-memory
    // stores (":memory:") need none.
    static std::unique_ptr<StoreLock> Acquire(const std::string& storePath, std::string& error);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_;  // -1: holds nothing
};

}  // namespace Platform
