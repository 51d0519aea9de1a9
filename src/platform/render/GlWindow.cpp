/*
 * Opens an SDL window with an OpenGL context and hides which library made that context. Open first
 * clears the old state, tries EGL directly on the X window where that applies, and otherwise lets
 * SDL create the context. The way that worked is kept in way_, and swapping, the swap interval and
 * the drawable size branch on it. Close takes down whatever part has been built, so the failure
 * paths of the EGL route use it too; for that, each handle has to be stored in its member once it
 * needs freeing.
 */
#include "platform/render/GlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"

namespace Platform {

namespace {

// eglGetError also resets the stored error, so this must run right after the failing call and once
// per failure. Codes not listed get the general text.
const char* EglError() {
    switch (eglGetError()) {
        case EGL_BAD_MATCH:
            return "EGL_BAD_MATCH";
        case EGL_BAD_CONFIG:
            return "EGL_BAD_CONFIG";
        case EGL_BAD_ATTRIBUTE:
            return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_DISPLAY:
            return "EGL_BAD_DISPLAY";
        case EGL_BAD_NATIVE_WINDOW:
            return "EGL_BAD_NATIVE_WINDOW";
        case EGL_BAD_ALLOC:
            return "EGL_BAD_ALLOC";
        case EGL_NOT_INITIALIZED:
            return "EGL_NOT_INITIALIZED";
        default:
            return "an EGL error";
    }
}

// The configs EGL offers for a window of `samples` samples (0: one), best first by EGL's order.
std::vector<EGLConfig> WindowConfigs(EGLDisplay display, int samples) {
    // Sizes and samples are minimums, not exact values: asking for 4 samples may also bring
    // configs with 8.
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_WINDOW_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_SAMPLE_BUFFERS,
                                 samples > 1 ? 1 : 0,
                                 EGL_SAMPLES,
                                 samples > 1 ? samples : 0,
                                 EGL_NONE};
    EGLint count = 0;
    // The first call, with no array, only asks how many configs match. The second fills the array
    // and may report fewer, hence the resize. A failed call and no match both give an empty list.
    if (!eglChooseConfig(display, attributes, nullptr, 0, &count) || count <= 0) return {};
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!eglChooseConfig(display, attributes, configs.data(), count, &count)) return {};
    configs.resize(size_t(count));
    return configs;
}

// SDL returns null while no video driver is running, and that counts as not being under X.
bool UnderX() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string(driver) == "x11";
}

// SDL_VIDEO_X11_FORCE_EGL set by the player: SDL's GL way, through EGL or GLX as it says.
bool PlayerChoseTheWay() {
    // Only the presence of the variable counts, so "0" is a choice as well. The hint that OpenSdl
    // sets does not alter the environment, so a later Open is not misled by it.
    return std::getenv("SDL_VIDEO_X11_FORCE_EGL") != nullptr;
}

}  // namespace

GlWindow::~GlWindow() {
    Close();
}

// There is no default case, so a compiler that checks switches over enums can point out a Way that
// was added without a name.
const char* GlWindow::Name(Way way) {
    switch (way) {
        case Way::Egl:
            return "EGL on the X window";
        case Way::SdlEgl:
            return "SDL's EGL";
        case Way::SdlGlx:
            return "SDL's GLX";
        case Way::Closed:
            break;
    }
    return "none";
}

bool GlWindow::Open(const Settings& settings, std::string& error) {
    // Besides allowing a second Open, this leaves window_ null, which the loop in OpenSdl needs in
    // order to run at all.
    Close();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (UnderX() && !PlayerChoseTheWay()) {
        std::string why;
        if (OpenEgl(settings, flags, why)) return true;
        Log::Info("No EGL context on the X window (" + why + "): SDL's GL instead");
    }
    // The OpenGL flag is added only here. With it, SDL would set up its own GL path while creating
    // the window, which the direct EGL route is there to avoid.
    return OpenSdl(settings, flags | SDL_WINDOW_OPENGL, error);
}

bool GlWindow::OpenEgl(const Settings& settings, unsigned flags, std::string& why) {
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
    if (!window_) {
        why = SDL_GetError();
        return false;
    }
    SDL_SysWMinfo info;
    // SDL reads the version from the struct to know its layout, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) {
        why = "not an X window";
        Close();
        return false;
    }
    Display* x = info.info.x11.display;
    EGLDisplay display = EGL_NO_DISPLAY;
    // Passing no display asks for the client extensions, which can be read before any display
    // exists. The platform call states that the pointer is an X display, while eglGetDisplay has
    // to work that out itself.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_x11"))
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_EXT, x, nullptr);
    else
        display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x));
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        why = std::string("no EGL display: ") + EglError();
        Close();
        return false;
    }
    // Stored only after eglInitialize has succeeded; from here on Close also terminates the
    // display.
    eglDisplay_ = display;
    // EGL starts out with OpenGL ES as the bound API, so without this the context request below
    // would not be for desktop OpenGL.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        why = "EGL gives no desktop OpenGL";
        Close();
        return false;
    }
    // SDL made the window with the screen's default visual; the config must draw in it.
    const VisualID visual = DefaultVisual(x, DefaultScreen(x))->visualid;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    // With msaa at 4 the passes ask for 4 samples and then 0. With msaa at 0 or 1 both entries are
    // 0, and the break at the end of the first pass saves repeating it.
    for (int samples : {settings.msaa > 1 ? settings.msaa : 0, 0}) {
        for (EGLConfig config : WindowConfigs(display, samples)) {
            EGLint id = 0;
            if (!eglGetConfigAttrib(display, config, EGL_NATIVE_VISUAL_ID, &id) || VisualID(id) != visual)
                continue;
            EGLSurface surface = eglCreateWindowSurface(
                display, config, static_cast<EGLNativeWindowType>(info.info.x11.window), nullptr);
            if (surface == EGL_NO_SURFACE) {
                why = std::string("no window surface: ") + EglError();
                continue;
            }
            EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
            if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context)) {
                // The error is read before the destroy calls, which would replace it. The surface
                // has to go before the next config is tried, because a native window can carry
                // only one EGL surface at a time.
                why = std::string("no 3.3 core context: ") + EglError();
                if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
                eglDestroySurface(display, surface);
                continue;
            }
            eglSurface_ = surface;
            eglContext_ = context;
            // Set before SetSwapInterval, which looks at way_ to choose between EGL and SDL.
            way_ = Way::Egl;
            SetSwapInterval(settings.vsync ? 1 : 0);
            return true;
        }
        if (samples == 0) break;
    }
    // Otherwise the reason is that of the last config that failed. It is still empty only if no
    // config had the right visual.
    if (why.empty()) why = "no config for the window's visual";
    Close();
    return false;
}

bool GlWindow::OpenSdl(const Settings& settings, unsigned flags, std::string& error) {
    // SDL's EGL under X unless the player chose: its window came up about 20 ms before GLX's, with
    // the same pixels.
    const bool x11 = UnderX();
    const bool tryEgl = x11 && !PlayerChoseTheWay();
    if (tryEgl) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // With tryEgl the attempts are EGL with multisampling, EGL without, GLX with and GLX without;
    // otherwise just the first two kinds, in the way SDL picks. A failed context sets window_ back
    // to null, which keeps the loop going.
    for (int attempt = 0; attempt < (tryEgl ? 4 : 2) && !window_; ++attempt) {
        if (attempt == 2) {
            Log::Info(std::string("No EGL window (") + SDL_GetError() + "): GLX instead");
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        }
        const bool ms = attempt % 2 == 0 && settings.msaa > 1;
        // SDL uses these attributes when it creates the window, so they come first, and each
        // attempt needs a new window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, ms ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, ms ? settings.msaa : 0);
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, flags);
        if (!window_) continue;
        sdlContext_ = SDL_GL_CreateContext(window_);
        if (!sdlContext_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (!window_) {
        error = std::string("no OpenGL 3.3 window: ") + SDL_GetError();
        return false;
    }
    // Off X this reports SdlEgl whatever SDL used, as the hint is only looked at under X.
    way_ = x11 && !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) ? Way::SdlGlx : Way::SdlEgl;
    SDL_GL_MakeCurrent(window_, sdlContext_);
    SetSwapInterval(settings.vsync ? 1 : 0);
    return true;
}

void GlWindow::Close() {
    if (eglDisplay_) {
        EGLDisplay display = eglDisplay_;
        // A context that is still current would not be destroyed at once, so it is released first.
        // The EGL surface and the SDL context both go before the window they draw in.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (eglContext_) eglDestroyContext(display, eglContext_);
        if (eglSurface_) eglDestroySurface(display, eglSurface_);
        eglTerminate(display);
        eglDisplay_ = eglSurface_ = eglContext_ = nullptr;
    }
    if (sdlContext_) {
        SDL_GL_DeleteContext(sdlContext_);
        sdlContext_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    way_ = Way::Closed;
}

// Does nothing while closed. SDL's swap cannot serve the EGL way, whose window was made without
// the OpenGL flag.
void GlWindow::Swap() {
    if (way_ == Way::Egl)
        eglSwapBuffers(eglDisplay_, eglSurface_);
    else if (window_)
        SDL_GL_SwapWindow(window_);
}

// Acts on the context current on the calling thread, and does nothing while closed.
void GlWindow::SetSwapInterval(int interval) {
    if (way_ == Way::Egl)
        eglSwapInterval(eglDisplay_, interval);
    else if (sdlContext_)
        SDL_GL_SetSwapInterval(interval);
}

// Gives pixels, as a viewport needs, not window units: 1280 by 720 units at a scale of 2 is 2560
// by 1440. A closed window gives 0 by 0.
void GlWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (!window_) return;
    if (way_ == Way::Egl)
        SDL_GetWindowSizeInPixels(window_, &width, &height);
    else
        SDL_GL_GetDrawableSize(window_, &width, &height);
}

}  // namespace Platform
