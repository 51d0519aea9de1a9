#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/ui/CanvasScaler.h"

namespace Platform {
class CanvasScaler;
class MeshRenderer;
class RectTransform;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// A screen-edge indicator that points from the player's boat toward one tracked object while that
// object is not on screen. It stands on an ellipse inset `offset` from the edges of the canvas (or
// of the area it is placed in), centred on its parent: world x maps to screen right and world z to
// screen up (the level's cameras look north), and its pivot turns to the direction,
// counter-clockwise from screen right. While the tracked object is drawn, every child of the
// compass is hidden.
class Compass : public Platform::Component {
public:
    // The size the ellipse is measured on, in canvas units: the parent's rectangle when the compass
    // stands in an area of the canvas (one that leaves room for the interface at the top); on the
    // canvas itself the screen in canvas units when the scaler's canvas is a root screen canvas
    // (equal to the reference resolution on a screen of the reference's aspect), else the
    // reference resolution.
    Platform::Vector2 CanvasSize() const;
    void SetTrackedObject(Platform::MeshRenderer* renderer);
    void SetPivot(Platform::Transform* p) { pivot = p; }
    void SetCanvasScaler(Platform::CanvasScaler* s) { canvasScaler = s; }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void SetChildrenActive(bool active);

    Platform::Ref<Platform::Transform> pivot;
    Platform::Ref<Platform::MeshRenderer> trackedObject;
    Platform::Ref<Platform::CanvasScaler> canvasScaler;
    float offset = 50.0f;
    Platform::Ref<Platform::RectTransform> rect;
    Platform::Ref<Platform::Transform> trackedTransform;
};

}  // namespace Corvale::Brinholt
