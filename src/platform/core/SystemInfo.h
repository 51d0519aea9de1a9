#pragma once
#include <string>

namespace Platform {

// Facts about the device the game runs on, for the debug panel and bug reports.
class SystemInfo {
public:
    // A one-line description of the operating system: its name and version as the system gives
    // them, then the kernel and the machine, e.g. "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)".
    // Read once; the same text for the rest of the run.
    static const std::string& OperatingSystem();
};

}  // namespace Platform
