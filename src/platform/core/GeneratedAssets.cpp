/*
 * Holds one process-wide folder path that starts as a compiled-in value and can be replaced while
 * running.
 */
#include "platform/core/GeneratedAssets.h"

namespace Platform {

namespace {
std::string& Folder() {
    static std::string dir = BRINHOLT_GENERATED_DIR;
    return dir;
}
}  // namespace

const std::string& GeneratedAssets::Dir() {
    return Folder();
}
void GeneratedAssets::SetDir(std::string dir) {
    Folder() = std::move(dir);
}

}  // namespace Platform
