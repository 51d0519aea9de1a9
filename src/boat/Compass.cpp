/*
 * Places the compass afresh on each update: visibility of the tracked renderer decides whether the
 * children show, then the flat direction from boat to target gives position and pivot angle.
 * SetTrackedObject can change the target at any time, and the next update follows it.
 */
#include "boat/Compass.h"

#include <cmath>
#include <vector>

#include "boat/PlayerBoatController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Corvale::Brinholt {

void Compass::OnCreate() {
    rect = GetComponent<Platform::RectTransform>();
    if (Platform::MeshRenderer* r = trackedObject.Get()) trackedTransform = r->GetTransform();
    // Placed at once: a compass shown in the middle of a frame (a hint revealed) would otherwise
    // be drawn once at its parent's centre, before its first update.
    OnUpdate();
}

void Compass::SetTrackedObject(Platform::MeshRenderer* renderer) {
    // Both references must change together: the renderer decides whether the compass shows, the
    // transform where it points.
    trackedObject = renderer;
    trackedTransform = renderer ? renderer->GetTransform() : nullptr;
}

Platform::Vector2 Compass::CanvasSize() const {
    if (const Platform::RectTransform* own = rect.Get())
        if (const Platform::RectTransform* parent = own->ParentRectTransform();
            parent && !parent->GetComponent<Platform::Canvas>()) {
            const Platform::Vector2 size = parent->Size();
            // A parent without a usable size falls through to the canvas, so the ellipse does not
            // collapse.
            if (size.x > 0 && size.y > 0) return size;
        }
    const Platform::CanvasScaler* scaler = canvasScaler.Get();
    if (!scaler) return {0, 0};
    const auto* canvas = scaler->GetComponent<Platform::Canvas>();
    if (canvas && canvas->IsScreenSpace() && canvas->IsRoot() && Platform::Screen::Width() > 0)
        return canvas->ScreenSize();
    return scaler->ReferenceResolution();
}

void Compass::SetChildrenActive(bool active) {
    // The children are gathered as references first, because switching one on or off can run code
    // that changes the child list or destroys a sibling.
    std::vector<Platform::Ref<Platform::SceneObject>> children;
    for (Platform::Transform* t : GetTransform()->Children()) children.emplace_back(t->GetSceneObject());
    for (auto& ref : children)
        if (Platform::SceneObject* child = ref.Get(); child && child->ActiveSelf() != active)
            child->SetActive(active);
}

void Compass::OnUpdate() {
    const Platform::MeshRenderer* tracked = trackedObject.Get();
    if (tracked && tracked->IsVisible()) {
        SetChildrenActive(false);
        return;
    }
    SetChildrenActive(true);
    const Platform::Transform* boat = PlayerBoatController::Transform();
    const Platform::Transform* target = trackedTransform.Get();
    // Without a boat or a target the children stay shown at the last position.
    if (!boat || !target) return;
    Platform::Vector3 d = target->Position() - boat->Position();
    // Height is dropped before normalizing, so a target far above or below does not shorten the
    // direction.
    d.y = 0;
    d = d.Normalized();
    const Platform::Vector2 size = CanvasSize();
    // On a 1000 by 800 area with offset 50 the half axes are 450 and 350; a target to the
    // north-east, d (0.707, 0, 0.707), puts the compass at about (318, 247).
    GetTransform()->SetLocalPosition({d.x * (size.x * 0.5f - offset), d.z * (size.y * 0.5f - offset), 0.0f});
    if (Platform::Transform* p = pivot.Get()) {
        Platform::Vector3 e = p->LocalEulerAngles();
        // The factor turns radians into degrees; the same north-east target gives 45. The pivot's
        // x and y angles are kept.
        p->SetLocalEulerAngles({e.x, e.y, std::atan2(d.z, d.x) * 57.29578f});
    }
}

void Compass::Register(Platform::TypeRegistry& r) {
    r.AddComponent<Compass>("Compass")
        .Field("pivot", &Compass::pivot)
        .Field("trackedObject", &Compass::trackedObject)
        .Field("canvasScaler", &Compass::canvasScaler)
        .Field("offset", &Compass::offset);
}

}  // namespace Corvale::Brinholt
