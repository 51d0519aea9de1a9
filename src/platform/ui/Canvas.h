#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Quaternion.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"

namespace Platform {

class TypeRegistry;
class RectTransform;
class SceneObject;
class Camera;
struct UiMesh;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

// What the canvas walk knows about one element: its combined canvas-group state and the clip
// rectangle (pixels) of the scroll views around it.
struct UiNode {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Vector2 clipMin, clipMax;
    const Camera* camera = nullptr;  // world canvases: the camera being drawn (text facing it)
};

// The root of an interface tree. A screen canvas (ScreenSpaceOverlay) covers the screen: its
// object's transform is placed so that world space is pixel space (origin bottom-left) and
// scaled by its CanvasScaler; its rectangle is the screen in canvas units. A world canvas is an
// ordinary object in the 3D scene whose rectangle is authored. Screen canvases draw over the 3D
// scene in `sortOrder` (higher on top); within a canvas, later children draw over earlier ones.
// A Canvas adds a RectTransform to its object if it has none.
class Canvas : public Component {
public:
    static void Register(TypeRegistry& r);

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortOrder = 0;

    bool IsScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpaceOverlay; }
    // Canvas units to pixels (screen canvases), 1 for world canvases.
    float ScaleFactor() const;
    // The screen in canvas units: a root screen canvas's rectangle.
    Vector2 ScreenSize() const;
    // Places the root (screen canvases), keeps anchored positions across resizes and applies
    // layout groups, scroll views, sliders and scroll bars, parents first.
    void UpdateLayout();
    // Visits the active elements in drawing order with their combined state.
    void Walk(const std::function<void(const UiNode&)>& visit, const Camera* camera = nullptr);
    // Appends the drawable geometry of the whole canvas.
    void BuildMesh(UiMesh& out, const Camera* camera = nullptr);

    static const std::vector<Canvas*>& Enabled();
    // Enabled root canvases of one kind, in drawing order (sortOrder, then creation).
    static std::vector<Canvas*> Roots(bool screenSpace);
    bool IsRoot() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    void PlaceRoot();
    bool placedAsScreen_ = false;
    Vector3 savedPosition_, savedScale_, placedPosition_, placedScale_;
    Quaternion savedRotation_;
};

}  // namespace Platform
