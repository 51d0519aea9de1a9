#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/render/DrawListSource.h"

namespace Platform {

class Graphic;
class Component;
class PointerHandler;

// The interface's frame service: lays out every screen and world canvas that changed at the end
// of each frame (before drawing), turns pointer reports into control events and fills the
// renderer's draw lists with the canvases and the free text labels.
// Pointer input comes from outside (the input system, or the renderer's own event pump until
// one exists): one call per pointer report, in pixels with the origin at the bottom-left.
class UiSystem : public EngineSystem, public DrawListSource {
public:
    UiSystem();
    ~UiSystem() override;
    // The live system, if any.
    static UiSystem* Instance();

    // A pointer report. `down`: pressed in this report; `up`: released in it; neither: a move
    // (a drag while held). Returns whether the pointer is over an element that blocks it (so
    // the game should ignore this press).
    bool Pointer(Vector2 pixel, bool down, bool up);
    // Mouse wheel over the interface (positive: up).
    void Scroll(Vector2 pixel, float amount);

    // Graphics under a pixel that catch the pointer, topmost first: active, raycastTarget, inside
    // their rectangle and any scroll view clip, below canvas groups that block rays. Screen
    // canvases first, highest sortOrder first; then world canvases seen by the main camera,
    // nearest first, where the pixel's ray is cut with each element's plane.
    std::vector<Graphic*> Raycast(Vector2 pixel) const;
    bool IsPointerOverUi(Vector2 pixel) const { return !Raycast(pixel).empty(); }
    bool IsPressed() const { return held_; }

    // The layout pass of every root canvas that changed since its last one (see
    // Canvas::UpdateLayoutIfChanged): the late update, this system's and the renderer's end of
    // frame and each pointer report ask, and only the first after a change lays anything out.
    static void UpdateAllLayouts();

    // Feeds the frame's first touch, or else the mouse, from Input (filled by the input system,
    // which runs before this one).
    void BeginFrame() override;
    void EndFrame() override;

    // What the renderer draws of the interface. Screen: the enabled root screen canvases in
    // drawing order. World: the root world canvases and the labels outside any canvas, far to
    // near along the camera's view, leaving out those nearer than its near plane.
    void PrepareFrame() override { UpdateAllLayouts(); }
    bool DrawsInside(const Component& component) const override;
    void BuildWorld(const Camera& camera, DrawList& out) override;
    void BuildScreen(DrawList& out) override;
    void PointerFromWindow(Vector2 pixel, bool down, bool up) override { Pointer(pixel, down, up); }
    void ScrollFromWindow(Vector2 pixel, float amount) override { Scroll(pixel, amount); }

private:
    void RaycastWorldCanvases(Vector2 pixel, std::vector<Graphic*>& hits) const;
    PointerHandler* HandlerFor(Graphic* top, bool forDrag, Component** owner) const;
    bool held_ = false;
    bool dragging_ = false;
    Vector2 pressPos_, lastPos_;
    Ref<Component> pressed_;
    Ref<Component> dragTarget_;
};

}  // namespace Platform
