/*
 * Runs the interface each frame: it lays out changed root canvases, turns touch or mouse reports
 * into handler calls and builds the draw lists. A pointer report refreshes the layout, finds the
 * topmost graphic with Raycast, then climbs from it with HandlerFor to the component that takes
 * the event. The press and drag targets chosen on the down report are kept until release, so moves
 * go to the same control even when the pointer leaves it. Hit-testing uses the reverse of the
 * drawing order, so what is seen on top is hit first.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Platform {

namespace {
UiSystem* gInstance = nullptr;
// Pixels a held pointer must move before the press becomes a drag.
constexpr float kDragThreshold = 6.0f;
}  // namespace

UiSystem::UiSystem() {
    gInstance = this;
}
UiSystem::~UiSystem() {
    // A system built later may have taken over the pointer, so only the current holder clears it.
    if (gInstance == this) gInstance = nullptr;
}
UiSystem* UiSystem::Instance() {
    return gInstance;
}

void UiSystem::UpdateAllLayouts() {
    // A layout pass enables and disables nothing, so the list stays as it is meanwhile.
    const std::vector<Canvas*>& enabled = Canvas::Enabled();
    for (size_t i = 0; i < enabled.size(); ++i)
        if (enabled[i]->IsRoot()) enabled[i]->UpdateLayoutIfChanged();
}

void UiSystem::BeginFrame() {
    // While there is a touch the mouse is not read. A touch in a phase other than the ones tested
    // sends no report, and neither does a mouse moving with its button up.
    if (Input::TouchCount() > 0) {
        Touch t = Input::GetTouch(0);
        bool down = t.phase == TouchPhase::Began;
        bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (down || up || t.phase == TouchPhase::Moved) Pointer(t.position, down, up);
        return;
    }
    if (Input::GetMouseButtonDown())
        Pointer(Input::MousePosition(), true, false);
    else if (Input::GetMouseButtonUp())
        Pointer(Input::MousePosition(), false, true);
    else if (Input::GetMouseButton())
        Pointer(Input::MousePosition(), false, false);
}

void UiSystem::EndFrame() {
    UpdateAllLayouts();
}

namespace {

// The glyph picture as it stands after a build (which may have baked new glyphs into it).
DrawTexture GlyphPicture() {
    const FontAtlas& fa = FontAtlas::Get();
    return {fa.Pixels().data(), fa.Size(), fa.Version()};
}

}  // namespace

bool UiSystem::DrawsInside(const Component& component) const {
    return component.GetComponentInParent<Canvas>() != nullptr;
}

void UiSystem::BuildWorld(const Camera& camera, DrawList& out) {
    const Transform* ct = camera.GetTransform();
    const Vector3 fwd = ct->Forward(), cp = ct->Position();
    struct Item {
        float depth;
        Component* c;
    };
    std::vector<Item> items;
    // Depth is the distance along the view direction, not the straight-line distance: with the
    // camera at the origin looking along +z, an object at (5, 0, 20) has depth 20. Sorting by it,
    // largest first, lets nearer items be drawn over farther ones.
    for (Canvas* c : Canvas::Roots(false))
        items.push_back({Vector3::Dot(c->GetTransform()->Position() - cp, fwd), c});
    for (TextLabel* t : TextLabel::Enabled())
        if (!t->InCanvas()) items.push_back({Vector3::Dot(t->GetTransform()->Position() - cp, fwd), t});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& it : items) {
        // Judged by the object's position alone, so an item is drawn or skipped as a whole.
        // Objects behind the camera have negative depth and go too. RaycastWorldCanvases uses the
        // same limit; change both together.
        if (it.depth < camera.nearClip) continue;
        if (auto* canvas = ComponentTypeIds::Cast<Canvas>(it.c)) {
            canvas->BuildMesh(out, &camera);
        } else if (auto* label = ComponentTypeIds::Cast<TextLabel>(it.c)) {
            UiNode node;
            node.object = label->GetSceneObject();
            node.camera = &camera;
            label->BuildMesh(out, node);
        }
    }
    // Keeps a clip rectangle set by the last item from applying to whatever is added next.
    out.SetClip(false);
    out.glyphs = GlyphPicture();
}

void UiSystem::BuildScreen(DrawList& out) {
    for (Canvas* c : Canvas::Roots(true)) c->BuildMesh(out);
    out.glyphs = GlyphPicture();
}

std::vector<Graphic*> UiSystem::Raycast(Vector2 px) const {
    std::vector<Graphic*> hits;
    auto roots = Canvas::Roots(true);
    // Roots come in drawing order, so going backwards puts the topmost first. For canvases A then
    // B, whose walks give a1, a2 and b1, b2, the hits are b2, b1, a2, a1.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        std::vector<Graphic*> inCanvas;
        (*it)->Walk([&](const UiNode& n) {
            if (!n.blocksRaycasts) return;
            if (n.clipped &&
                (px.x < n.clipMin.x || px.y < n.clipMin.y || px.x > n.clipMax.x || px.y > n.clipMax.y))
                return;
            for (Graphic* g : n.object->GetComponents<Graphic>()) {
                if (!g->IsActiveAndEnabled() || !g->raycastTarget) continue;
                // On a screen canvas world x and y are pixels. Using the element's own z puts the
                // point at its depth before the inverse transform.
                Vector3 local = n.object->GetTransform()->InverseTransformPoint(
                    {px.x, px.y, n.object->GetTransform()->Position().z});
                if (g->LocalRect().Contains({local.x, local.y})) inCanvas.push_back(g);
            }
        });
        // Later in the walk is drawn on top.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    RaycastWorldCanvases(px, hits);
    return hits;
}

void UiSystem::RaycastWorldCanvases(Vector2 px, std::vector<Graphic*>& hits) const {
    const Camera* cam = Camera::Main();
    if (!cam) return;
    auto roots = Canvas::Roots(false);
    if (roots.empty()) return;
    Vector3 origin, dir;
    cam->ScreenPointToRay(px, origin, dir);
    const Transform* ct = cam->GetTransform();
    const Vector3 camPos = ct->Position(), fwd = ct->Forward();
    // Nearest canvas first: the renderer draws world canvases far to near by this same depth,
    // so a nearer canvas is the one seen on top. Canvases the renderer skips are not hit.
    struct Entry {
        float depth;
        Canvas* canvas;
    };
    std::vector<Entry> order;
    for (Canvas* c : roots) {
        float depth = Vector3::Dot(c->GetTransform()->Position() - camPos, fwd);
        if (depth >= cam->nearClip) order.push_back({depth, c});
    }
    // A stable sort, so canvases at equal depth keep the order Roots gave them.
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    for (const Entry& e : order) {
        std::vector<Graphic*> inCanvas;
        e.canvas->Walk(
            [&](const UiNode& n) {
                if (!n.blocksRaycasts) return;
                const Transform* t = n.object->GetTransform();
                // Graphics on one object share its plane, so the cut is computed once, and not at
                // all when none of them can be hit. For the same reason the returns below leave
                // the whole object when the ray misses the plane.
                bool planeFound = false;
                Vector2 local;
                for (Graphic* g : n.object->GetComponents<Graphic>()) {
                    if (!g->IsActiveAndEnabled() || !g->raycastTarget) continue;
                    if (!planeFound) {
                        // The pointer's ray cut with the element's own plane (its local z = 0), in
                        // front of the camera only.
                        Vector3 normal = t->Forward();
                        float along = Vector3::Dot(dir, normal);
                        if (std::fabs(along) < 1e-6f) return;
                        float d = Vector3::Dot(t->Position() - origin, normal) / along;
                        if (d < 0) return;
                        Vector3 p = t->InverseTransformPoint(origin + dir * d);
                        local = {p.x, p.y};
                        planeFound = true;
                    }
                    if (g->LocalRect().Contains(local)) inCanvas.push_back(g);
                }
            },
            cam);
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
}

// Returns the nearest handler from the hit object upward; a root canvas's own object is still
// searched before the climb stops. A drag target must accept the pointer as well as handle drags.
// `owner` receives the same object as a Component, which is what Ref can hold, and is written only
// on success.
PointerHandler* UiSystem::HandlerFor(Graphic* top, bool forDrag, Component** owner) const {
    for (Transform* t = top->GetTransform(); t; t = t->Parent()) {
        SceneObject* o = t->GetSceneObject();
        for (auto& c : o->Components()) {
            auto* h = ComponentTypeIds::Cast<PointerHandler>(c.get());
            if (!h || !c->IsActiveAndEnabled()) continue;
            if (forDrag ? !h->HandlesDrag() : !h->AcceptsPointer()) continue;
            if (forDrag && !h->AcceptsPointer()) continue;
            *owner = c.get();
            return h;
        }
        if (o->GetComponent<Canvas>() && o->GetComponent<Canvas>()->IsRoot()) break;
    }
    return nullptr;
}

bool UiSystem::Pointer(Vector2 px, bool down, bool up) {
    // Hit-test against the layout as it is now (elements made or moved since the last frame).
    UpdateAllLayouts();
    auto hits = Raycast(px);
    Graphic* top = hits.empty() ? nullptr : hits.front();
    bool over = top != nullptr;
    if (down) {
        // Set even when the press hits nothing, so IsPressed also reports presses outside the
        // interface.
        held_ = true;
        dragging_ = false;
        pressPos_ = lastPos_ = px;
        pressed_.Reset();
        dragTarget_.Reset();
        if (top) {
            Component* owner = nullptr;
            if (PointerHandler* h = HandlerFor(top, false, &owner)) {
                pressed_ = owner;
                h->OnPointerDown(px);
            }
            owner = nullptr;
            // Looked up separately from the press: a button inside a scroll view can take the
            // press while the scroll view takes the drag.
            if (HandlerFor(top, true, &owner)) dragTarget_ = owner;
        }
    }
    if (!down && !up && held_) {
        Vector2 delta = px - lastPos_;
        // Updated before the threshold is reached, so the first OnDrag carries just the latest
        // step. Pressing at x = 100 and moving to 104 starts nothing; moving on to 107 is 7 from
        // the press, so the drag begins with a delta of 3.
        lastPos_ = px;
        if (Component* d = dragTarget_.Get()) {
            auto* h = dynamic_cast<PointerHandler*>(d);
            if (!dragging_ && (px - pressPos_).Magnitude() >= kDragThreshold) {
                dragging_ = true;
                h->OnBeginDrag(px);
                // A drag that a scroll view takes is no click for the button inside it.
                if (pressed_.Get() && pressed_.Get() != d) {
                    if (auto* p = dynamic_cast<PointerHandler*>(pressed_.Get())) p->OnPointerUp(px);
                    pressed_.Reset();
                }
            }
            if (dragging_) h->OnDrag(px, delta);
        }
    }
    if (up && held_) {
        held_ = false;
        // OnEndDrag comes before OnPointerUp. The release report itself sends no OnDrag, so the
        // last movement reaches the handler only as the position given here.
        if (Component* d = dragTarget_.Get(); d && dragging_) dynamic_cast<PointerHandler*>(d)->OnEndDrag(px);
        if (Component* p = pressed_.Get()) {
            auto* h = dynamic_cast<PointerHandler*>(p);
            h->OnPointerUp(px);
            Component* owner = nullptr;
            // Handlers are compared, not graphics: pressing a button's icon and releasing on its
            // caption is still a click when both lead to the same component.
            if (top && HandlerFor(top, false, &owner) && owner == p) h->OnPointerClick(px);
        }
        pressed_.Reset();
        dragTarget_.Reset();
        dragging_ = false;
    }
    return over;
}

void UiSystem::Scroll(Vector2 px, float amount) {
    auto hits = Raycast(px);
    if (hits.empty()) return;
    Component* owner = nullptr;
    // The wheel goes to the nearest drag handler, so it passes over a plain button to the scroll
    // view around it.
    if (PointerHandler* h = HandlerFor(hits.front(), true, &owner)) h->OnScroll(amount);
}

}  // namespace Platform
