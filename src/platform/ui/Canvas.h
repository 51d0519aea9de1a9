#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {

class TypeRegistry;
class RectTransform;
class CanvasScaler;
class SceneObject;
class Camera;
class Selectable;
class CanvasGroup;
class Transform;
struct DrawList;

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
    // layout groups, scroll views, sliders and scroll bars, parents first: the whole canvas, from
    // scratch (every resolved size is resolved again).
    void UpdateLayout();
    // The frame's layout pass of a root canvas: UpdateLayout when something below it changed
    // (RectTransform::LayoutChanged), it was re-enabled or the screen or its scale changed;
    // otherwise only the controls' looks are brought up to date with their canvas groups.
    void UpdateLayoutIfChanged();
    // Marks the outermost canvas above `t` (or on it) for its next layout pass. Ignored while a
    // layout pass runs: what the pass itself moves needs no second pass.
    static void MarkRootOf(const Transform* t);
    // Layout passes run so far (whole-canvas passes, explicit or per frame).
    static uint64_t LayoutPassCount();
    // Whether the element is the rectangle of a root screen canvas.
    static bool IsScreenRoot(const RectTransform* rt);
    // Visits the active elements in drawing order with their combined state.
    void Walk(const std::function<void(const UiNode&)>& visit, const Camera* camera = nullptr);
    // Appends the drawable geometry of the whole canvas.
    void BuildMesh(DrawList& out, const Camera* camera = nullptr);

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
    void LayOut(SceneObject* o, bool interactable);
    void RefreshControls();
    // What the per-frame pass compares: the screen and scale of the last layout.
    bool layoutDirty_ = true;
    int laidOutWidth_ = -1, laidOutHeight_ = -1;
    float laidOutScale_ = 0.0f;
    // The controls found by the last layout and the canvas groups above each (outermost first),
    // so that an unchanged canvas still follows its groups' flags (which are plain fields).
    struct Control {
        Ref<Selectable> selectable;
        uint32_t firstGroup, groupCount;
    };
    std::vector<Control> controls_;
    std::vector<Ref<CanvasGroup>> controlGroups_;
    std::vector<Ref<CanvasGroup>> groupPath_;  // during a layout pass
    bool placedAsScreen_ = false;
    // IsRoot's last answer, good while SceneObject::HierarchyEdits() is what it was then (the
    // layout passes ask it of every enabled canvas, twice a frame).
    mutable uint64_t rootAnsweredAt_ = ~uint64_t(0);
    mutable bool root_ = false;
    void AnswerRoot() const;  // the look up the parents, out of line
    // The object's CanvasScaler, kept the same way (ScaleFactor is asked several times a frame).
    const CanvasScaler* Scaler() const;
    mutable uint64_t scalerAnsweredAt_ = ~uint64_t(0);
    mutable const CanvasScaler* scaler_ = nullptr;
    void AnswerScaler() const;
    Vector3 savedPosition_, savedScale_, placedPosition_, placedScale_;
    Quaternion savedRotation_;
};

}  // namespace Platform
