#pragma once
#include "platform/core/Vector2.h"

namespace Platform {

class Camera;
class Component;
struct DrawList;

// Whatever the renderer draws besides the scene's own meshes, lines, particles and water: the
// interface, which fills draw lists the renderer draws without knowing what they show. An
// engine system that is also a DrawListSource is found by the renderer each frame, in the
// engine's system order; one that is not a system is never asked.
class DrawListSource {
public:
    virtual ~DrawListSource() = default;

    // Every frame before culling, headless too (layout that must see the frame's last changes).
    virtual void PrepareFrame() {}
    // Whether `component` is drawn inside one of this source's lists, so that the scene pass
    // leaves it out (particles on a canvas).
    virtual bool DrawsInside(const Component& component) const = 0;
    // World-space triangles seen by `camera`, appended far to near; drawn blended and
    // depth-tested over the scene's sprites.
    virtual void BuildWorld(const Camera& camera, DrawList& out) = 0;
    // Pixels, origin bottom-left; drawn over everything, after the on-screen joysticks.
    virtual void BuildScreen(DrawList& out) = 0;
    // The mouse from the renderer's own event pump (RendererOptions::pumpEvents), in pixels.
    virtual void PointerFromWindow(Vector2 pixel, bool down, bool up) = 0;
    virtual void ScrollFromWindow(Vector2 pixel, float amount) = 0;
};

}  // namespace Platform
