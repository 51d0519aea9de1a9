#pragma once
#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Matrix4.h"

namespace Platform {

class TypeRegistry;

// A perspective camera looking along its object's +z (forward) with +y up. It fills the whole
// screen; with several cameras the one with the highest `depth` draws last. The main camera is
// the first enabled camera whose object is tagged "MainCamera", else the first with `isMain`,
// else the first enabled one.
// Pixel convention of the projection helpers: origin bottom-left, x right, y up (Screen).
class Camera : public Component {
public:
    static void Register(TypeRegistry& r);

    // Authored.
    float fieldOfView = 50.0f;  // vertical, degrees
    float nearClip = 0.3f;      // world units
    float farClip = 600.0f;
    Color backgroundColor{0.55f, 0.82f, 0.98f, 1.0f};
    bool isMain = false;
    int depth = 0;
    // Distance fog toward `fogColor` between fogStart and fogEnd (world units); fogEnd <= fogStart: none.
    Color fogColor{0.72f, 0.89f, 0.99f, 1.0f};
    float fogStart = 60.0f;
    float fogEnd = 260.0f;

    // Inline: every billboard asks each frame. The answer found by a tag is kept while no camera
    // was enabled or disabled and no tag was set, since it depends on nothing else then.
    static Camera* Main() {
        if (keptMain_.enabledEdits == enabledEdits_ && keptMain_.tagEdits == SceneObject::TagEdits()) {
            assert(KeptMainIsSearched() && "the kept main camera is the searched one");
            return keptMain_.camera;
        }
        return SearchAndKeepMain();
    }
    static const std::vector<Camera*>& Enabled();

    float Aspect() const;
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    Matrix4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // x, y in pixels; z is the point's depth in front of the camera, in world units (negative
    // behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The inverse: a pixel and a depth (world units in front of the camera) to a world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The ray from the camera through a pixel; `direction` is a unit vector.
    void ScreenPointToRay(Vector2 pixel, Vector3& origin, Vector3& direction) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static Camera* SearchAndKeepMain();
    static bool KeptMainIsSearched();
    struct KeptMain {
        Camera* camera;
        uint64_t enabledEdits;
        uint64_t tagEdits;
    };
    static inline KeptMain keptMain_{nullptr, ~uint64_t{0}, ~uint64_t{0}};
    static inline uint64_t enabledEdits_ = 0;  // edits of the enabled list
};

}  // namespace Platform
