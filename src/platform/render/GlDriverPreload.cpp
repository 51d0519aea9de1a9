#include "platform/render/GlDriverPreload.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>

namespace Platform {

namespace {

// Loads a library by name or path; empty when it isn't there. The path is the one the loader
// found, so a test can tell which file is in memory.
std::string Open(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return {};
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return name;
    return map->l_name;
}

}  // namespace

GlDriverPreload::GlDriverPreload() : thread_([this] { Load(); }) {}

GlDriverPreload::~GlDriverPreload() {
    Wait();
}

void GlDriverPreload::Wait() {
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> GlDriverPreload::DriverFolders(const std::string& besideLibrary) {
    std::vector<std::string> folders;
    if (const char* env = std::getenv("LIBGL_DRIVERS_PATH"); env && *env) {
        std::string list = env;
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return folders;
    }
    if (!besideLibrary.empty())
        folders.push_back((std::filesystem::path(besideLibrary).parent_path() / "dri").string());
    return folders;
}

void GlDriverPreload::Load() {
    const auto start = std::chrono::steady_clock::now();
    // The names an EGL context opens (the GL dispatch libraries, then Mesa's EGL and its driver),
    // in the order they are opened, and Mesa's GLX for SDL's own GL path, the way back (loading it
    // costs no measurable time here: the driver's load is what takes long).
    for (const char* name : {"libEGL.so.1", "libGL.so.1", "libGLX_mesa.so.0"})
        if (std::string path = Open(name); !path.empty()) loaded_.push_back(path);
    const std::string mesa = Open("libEGL_mesa.so.0");
    if (!mesa.empty()) {
        loaded_.push_back(mesa);
        for (const std::string& folder : DriverFolders(mesa)) {
            std::string path = Open(folder + "/swrast_dri.so");
            if (path.empty()) continue;
            loaded_.push_back(path);
            break;
        }
    }
    took_ = std::chrono::steady_clock::now() - start;
}

}  // namespace Platform
