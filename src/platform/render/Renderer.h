#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/GlWindow.h"

union SDL_Event;

namespace Platform {

struct RendererOptions {
    bool headless = true;  // no window, no drawing; culling (IsVisible) still runs
    int width = 1280, height = 720;
    bool vsync = true;
    int msaa = 0;               // samples; 0 or 1 turns multisampling off
    bool hiddenWindow = false;  // tests: a context without showing a window
    std::string title = "Brinholt";
    // Until an input system polls SDL events, the renderer pumps them itself: window events,
    // quit requests and the mouse (fed to each DrawListSource::PointerFromWindow).
    bool pumpEvents = true;
};

// The frame's drawing service (an EngineSystem; its EndFrame runs after the late update):
//   1. asks every DrawListSource among the engine's systems to prepare (the interface's layout);
//   2. culls: for every enabled camera, tests each MeshRenderer's world bounds against the view
//      frustum and marks the visible ones (MeshRenderer::IsVisible) - headless too;
//   3. windowed only: draws each camera (meshes instanced per mesh and material, round shadows,
//      the water, particles, lines, then the sources' world draw lists), then the on-screen
//      joysticks and the sources' screen draw lists, takes a requested screenshot and swaps.
// What the interface shows reaches it only as draw lists (DrawList.h): this folder knows no
// canvas, label or font.
// Owns the SDL window and the OpenGL 3.3 core context when windowed.
class Renderer : public EngineSystem {
public:
    explicit Renderer(RendererOptions options);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Opens the window and the GL context (windowed) or does nothing (headless). False with
    // `error` filled when no window or context can be had.
    bool Open(std::string& error);
    bool IsWindowed() const;
    // How the GL context was made (GlWindow::Way::Closed headless or before Open).
    GlWindow::Way ContextWay() const;

    static Renderer* Instance();
    // Settings of the process that the window system reads as it starts: called once, before the
    // process starts any thread (the environment is not safe to change beside readers).
    static void PrepareProcess();

    void BeginFrame() override;
    void EndFrame() override;

    // Window events from whoever polls SDL (resize keeps Screen's size in step). True when used.
    bool HandleWindowEvent(const SDL_Event& event);
    void SetPumpEvents(bool pump);
    void SetVsync(bool on);
    // glFinish after each frame, so frame times measure the GPU work (benchmarks).
    void SetFinishEachFrame(bool on);

    // Writes the next drawn frame as a PNG (rows flipped to top-down). Logs an error on failure.
    void RequestScreenshot(const std::string& path);
    // Keeps a copy of the next drawn frame (RGBA8, bottom row first) for CapturedPixel.
    void CaptureNextFrame();
    bool HasCapture() const;
    // RGBA of a captured pixel (origin bottom-left); 0 when out of range or nothing captured.
    uint32_t CapturedPixel(int x, int y) const;

    // Milliseconds of each part of the last drawn frame, measured with glFinish after each part
    // while SetPassTiming is on (benchmarks only: the waits slow the frame down).
    struct PassTimes {
        double prepare = 0;  // culling, layout, batching before the first draw
        double opaque = 0;   // clear and opaque meshes
        double water = 0;
        double worldSprites = 0;  // shadows, lines, particles, world canvases and labels
        double screen = 0;        // joystick and screen canvases
        double present = 0;       // screenshot read-back and the buffer swap
    };
    void SetPassTiming(bool on);
    PassTimes PassTimesLastFrame() const;

    int DrawCallsLastFrame() const;
    int InstancesLastFrame() const;
    // Triangles of the opaque meshes submitted (instances included), before back-face culling.
    int MeshTrianglesLastFrame() const;
    int VisibleRenderersLastFrame() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
