#pragma once
#include <string>

struct SDL_Window;

namespace Platform {

// The window and its OpenGL 3.3 core context. Under X the context is made through EGL on the
// window's own X window: SDL's GL path reads the GLX extensions first, through a GLX context of
// its own on a window of its own, even when it then makes an EGL context, and that brings the
// driver up twice before the first frame. SDL's path (EGL, then GLX) remains the way when the
// direct one gives no context, off X, and when the player set SDL_VIDEO_X11_FORCE_EGL.
class GlWindow {
public:
    struct Settings {
        std::string title;
        int width = 1280, height = 720;
        int msaa = 0;  // samples; 0 or 1 turns multisampling off (asked first, dropped if refused)
        bool hidden = false;
        bool vsync = true;
    };
    enum class Way { Closed, Egl, SdlEgl, SdlGlx };

    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // SDL's video must be running. False with `error` filled when no way gives a context.
    bool Open(const Settings& settings, std::string& error);
    void Close();

    SDL_Window* Window() const { return window_; }
    Way Made() const { return way_; }
    static const char* Name(Way way);

    void Swap();
    void SetSwapInterval(int interval);
    void DrawableSize(int& width, int& height) const;

private:
    bool OpenEgl(const Settings& settings, unsigned flags, std::string& why);
    bool OpenSdl(const Settings& settings, unsigned flags, std::string& error);

    SDL_Window* window_ = nullptr;
    Way way_ = Way::Closed;
    void* sdlContext_ = nullptr;  // SDL_GLContext
    // EGL's handles (EGLDisplay, EGLSurface, EGLContext), kept as pointers so that this header
    // pulls in neither EGL's nor X's.
    void* eglDisplay_ = nullptr;
    void* eglSurface_ = nullptr;
    void* eglContext_ = nullptr;
};

}  // namespace Platform
