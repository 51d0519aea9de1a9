/*
 * Composes the system description once from the os-release name and uname, falling back to SDL's
 * platform name when the former is empty and leaving out the kernel part when uname fails.
 */
#include "platform/core/SystemInfo.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <fstream>

namespace Platform {

namespace {
// PRETTY_NAME of os-release, without its quotes; empty when there is none.
std::string ReleaseName() {
    // The second path is tried only if the first yields no PRETTY_NAME line.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string v = line.substr(12);
            // The length test keeps a lone quote from counting as both ends.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

std::string Describe() {
    std::string kernel;
    utsname u{};
    if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
    std::string name = ReleaseName();
    if (name.empty()) name = SDL_GetPlatform();
    return kernel.empty() ? name : name + " (" + kernel + ")";
}
}  // namespace

const std::string& SystemInfo::OperatingSystem() {
    // Initialised on the first call, so the returned reference stays valid afterwards.
    static const std::string description = Describe();
    return description;
}

}  // namespace Platform
