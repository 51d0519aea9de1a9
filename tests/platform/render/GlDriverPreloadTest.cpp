// The GL driver loaded ahead of the window is the one the window then uses: if a later Mesa (or
// another system's layout) put its driver elsewhere, the preload would load a library for nothing
// and this says so.
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/GlDriverPreload.h"
#include "platform/render/Renderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using Platform::GlDriverPreload;

// Device and inode identify the file itself, so two names linked to one driver file compare equal
// where their paths would not. A path that stat cannot reach gives {0, 0}.
std::pair<dev_t, ino_t> FileId(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {0, 0};
    return {st.st_dev, st.st_ino};
}

std::vector<std::string> MappedDrivers() {
    std::vector<std::string> found;
    // Walks the shared objects mapped into this process and keeps those whose names end in
    // "_dri.so".
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            // The length test comes first so that size() - 7 cannot wrap below zero for short
            // names, such as an empty one.
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0)
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            // A non-zero return would end the walk at this object.
            return 0;
        },
        &found);
    return found;
}

TEST(GlDriverPreload, TheDriverLoadedAheadIsTheOneTheWindowUses) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the driver's own allocations live as long as the process
#endif
    GlDriverPreload preload;
    preload.Wait();
    std::set<std::pair<dev_t, ino_t>> loaded;
    for (const std::string& path : preload.Loaded()) loaded.insert(FileId(path));
    // Taken before the window opens, so a driver that the window maps by itself shows up as a
    // larger count afterwards.
    const std::vector<std::string> before = MappedDrivers();

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Platform::RendererOptions o;
    o.headless = false;
    o.width = 64;
    o.height = 64;
    o.vsync = false;
    o.hiddenWindow = true;
    o.pumpEvents = false;
    Platform::Renderer renderer(o);
    std::string error;
    if (!renderer.Open(error)) GTEST_SKIP() << "no OpenGL here: " << error;
    const std::vector<std::string> drivers = MappedDrivers();
    ASSERT_FALSE(drivers.empty()) << "a window whose GL needs no DRI driver: nothing to load ahead";
    EXPECT_EQ(drivers.size(), before.size()) << "the window loaded a driver the preload did not";
    for (const std::string& driver : drivers)
        EXPECT_TRUE(loaded.count(FileId(driver))) << driver << " was not among the preloaded files";
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

TEST(GlDriverPreload, DriversAreLookedForWhereMesaLooks) {
    unsetenv("LIBGL_DRIVERS_PATH");
    // With the variable unset, the folder is "dri" beside the given library; an empty library path
    // gives no folder.
    EXPECT_EQ(GlDriverPreload::DriverFolders("/usr/lib/x/libGLX_mesa.so.0"),
              std::vector<std::string>{"/usr/lib/x/dri"});
    EXPECT_TRUE(GlDriverPreload::DriverFolders("").empty());
    // The variable replaces the folder beside the library. The empty entries, between the two
    // colons and after the last one, are dropped, which leaves two folders.
    setenv("LIBGL_DRIVERS_PATH", "/a::/b/c:", 1);
    EXPECT_EQ(GlDriverPreload::DriverFolders("/usr/lib/x/libGLX_mesa.so.0"),
              (std::vector<std::string>{"/a", "/b/c"}));
    unsetenv("LIBGL_DRIVERS_PATH");
}

}  // namespace
