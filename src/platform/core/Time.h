#pragma once
#include <cassert>

namespace Platform {

// The clocks of the running engine, in seconds.
// - Game time (Time()) is the scaled clock read at the start of the frame; it does not advance
//   within a frame and stands still while the time scale is 0.
// - DeltaTime() is the scaled frame delta, or the physics step length inside a physics step.
// - RealTime() is seconds since start, independent of the time scale. Headless runs use a virtual
//   real clock that advances by the unscaled frame delta, so runs are deterministic.
class Time {
public:
    static float GameTime();
    // Inline: read by every moving component on every step.
    static float DeltaTime() {
        assert(deltaTime_ && "no Engine is running");
        return *deltaTime_;
    }
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float RealTime();
    static long FrameCount();
    static bool InPhysicsStep();

private:
    friend class Engine;
    static inline const float* deltaTime_ = nullptr;  // the running engine's clock's
};

// The size of the screen (window drawable, or the configured headless size), in pixels.
// Pixel convention: origin at the bottom-left corner, x to the right, y up.
class Screen {
public:
    // Inline: the interface asks for them several times per canvas and element every frame.
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int width, int height);

private:
    static inline int width_ = 1280, height_ = 720;
};

}  // namespace Platform
