#pragma once
#include <vector>

#include "platform/render/DrawList.h"

namespace Platform {

class Camera;
class Component;
class DrawListSource;

// What a camera sees of the world besides meshes and the sea, as draw lists: the round shadows on
// the water under floating things, lines, particles, and the interface's world lists (canvases and
// labels) from the draw-list sources. Free of GL.
class WorldSprites {
public:
    // Bounding radius on screen, in pixels, under which a mesh is drawn with its light variant
    // and casts no shadow.
    static constexpr float kLowDetailPixels = 34.0f;

    // `plain` gets what holds no text (shadows, lines, particles), drawn first; `alpha` the world
    // canvases and labels, far to near, over it; `additive` the additive particles.
    static void Build(const Camera& camera, const std::vector<DrawListSource*>& sources, DrawList& plain,
                      DrawList& alpha, DrawList& additive);
};

}  // namespace Platform
