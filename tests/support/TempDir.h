#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace Testing {

// An empty folder of this process's own under the system's temporary folder, named for the test.
inline std::filesystem::path TempDir(const char* what) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      (std::string("brinholt-") + what + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace Testing
