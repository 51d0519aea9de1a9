#include "platform/ui/Canvas.h"

#include <algorithm>
#include <unordered_set>

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiMesh.h"

namespace Platform {

namespace {
std::vector<Canvas*> gEnabled;
}

void Canvas::Register(TypeRegistry& r) {
    r.AddComponent<Canvas>("Canvas")
        .EnumField("renderMode", &Canvas::renderMode,
                   {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay}, {"WorldSpace", CanvasRenderMode::WorldSpace}})
        .Field("sortOrder", &Canvas::sortOrder);
}

const std::vector<Canvas*>& Canvas::Enabled() { return gEnabled; }

bool Canvas::IsRoot() const {
    Transform* p = GetTransform()->Parent();
    return !p || !p->GetSceneObject()->GetComponentInParent<Canvas>();
}

std::vector<Canvas*> Canvas::Roots(bool screenSpace) {
    std::vector<Canvas*> out;
    for (Canvas* c : gEnabled)
        if (c->IsRoot() && c->IsScreenSpace() == screenSpace) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void Canvas::OnCreate() {
    if (!GetComponent<RectTransform>()) GetSceneObject()->AddComponent<RectTransform>();
    // Code that adds a canvas sets its render mode only after this step; remember the pose so a
    // canvas that turns out to be a world canvas gets it back (PlaceRoot).
    Transform* t = GetTransform();
    savedPosition_ = t->LocalPosition();
    savedRotation_ = t->LocalRotation();
    savedScale_ = t->LocalScale();
    PlaceRoot();
}
void Canvas::OnStart() { UpdateLayout(); }

Vector2 Canvas::ScreenSize() const {
    float s = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}
void Canvas::OnEnable() { gEnabled.push_back(this); }
void Canvas::OnDisable() { std::erase(gEnabled, this); }
void Canvas::OnLateUpdate() {
    if (IsRoot()) UpdateLayout();
}

float Canvas::ScaleFactor() const {
    if (!IsScreenSpace()) return 1.0f;
    auto* scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFor(Screen::Width(), Screen::Height()) : 1.0f;
}

void Canvas::PlaceRoot() {
    Transform* t = GetTransform();
    if (!IsScreenSpace() || !IsRoot()) {
        if (placedAsScreen_ && t->LocalPosition() == placedPosition_ && t->LocalScale() == placedScale_) {
            t->SetLocalPosition(savedPosition_);
            t->SetLocalRotation(savedRotation_);
            t->SetLocalScale(savedScale_);
        }
        placedAsScreen_ = false;
        return;
    }
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    float s = ScaleFactor();
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = ScreenSize();
    t->SetLocalRotation(Quaternion::Identity());
    t->SetLocalScale({s, s, s});
    t->SetPosition({w * 0.5f, h * 0.5f, 0});
    placedAsScreen_ = true;
    placedPosition_ = t->LocalPosition();
    placedScale_ = t->LocalScale();
}

void Canvas::UpdateLayout() {
    PlaceRoot();
    Walk([](const UiNode& n) {
        SceneObject* o = n.object;
        if (n.rect) n.rect->SyncAnchor();
        for (auto& c : o->Components()) {
            Component* comp = c.get();
            if (!comp->IsActiveAndEnabled()) continue;
            if (auto* g = dynamic_cast<HorizontalLayoutGroup*>(comp)) g->Apply();
            else if (auto* sv = dynamic_cast<ScrollView*>(comp)) sv->Apply();
            else if (auto* sl = dynamic_cast<Slider*>(comp)) sl->Apply();
            else if (auto* sb = dynamic_cast<Scrollbar*>(comp)) sb->Apply();
            if (auto* sel = dynamic_cast<Selectable*>(comp)) sel->ApplyState(n.interactable);
        }
    });
}

void Canvas::Walk(const std::function<void(const UiNode&)>& visit, const Camera* camera) {
    std::unordered_set<const SceneObject*> clipObjects;
    auto rec = [&](auto& self, SceneObject* o, UiNode node) -> void {
        if (!o->ActiveInHierarchy()) return;
        node.object = o;
        node.rect = o->GetComponent<RectTransform>();
        node.camera = camera;
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
            if (g->ignoreParentGroups) {
                node.alpha = g->alpha;
                node.interactable = g->interactable;
                node.blocksRaycasts = g->blocksRaycasts;
            } else {
                node.alpha *= g->alpha;
                node.interactable = node.interactable && g->interactable;
                node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
            }
        }
        visit(node);
        for (auto& c : o->Components())
            if (auto* sv = dynamic_cast<ScrollView*>(c.get()); sv && sv->IsActiveAndEnabled())
                if (RectTransform* vp = sv->Viewport()) clipObjects.insert(vp->GetSceneObject());
        UiNode childNode = node;
        if (clipObjects.count(o) && node.rect && IsScreenSpace()) {
            Vector2 mn, mx;
            node.rect->PixelBounds(mn, mx);
            if (childNode.clipped) {
                mn = {std::max(mn.x, childNode.clipMin.x), std::max(mn.y, childNode.clipMin.y)};
                mx = {std::min(mx.x, childNode.clipMax.x), std::min(mx.y, childNode.clipMax.y)};
            }
            childNode.clipped = true;
            childNode.clipMin = mn;
            childNode.clipMax = {std::max(mx.x, mn.x), std::max(mx.y, mn.y)};
        }
        std::vector<Transform*> kids = o->GetTransform()->Children();
        for (Transform* t : kids) self(self, t->GetSceneObject(), childNode);
    };
    rec(rec, GetSceneObject(), UiNode{});
}

void Canvas::BuildMesh(UiMesh& out, const Camera* camera) {
    Walk(
        [&](const UiNode& n) {
            out.SetClip(n.clipped, n.clipMin, n.clipMax);
            for (auto& c : n.object->Components()) {
                Component* comp = c.get();
                if (!comp->IsActiveAndEnabled()) continue;
                if (auto* g = dynamic_cast<Graphic*>(comp)) {
                    g->BuildMesh(out, n);
                } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                    // Particles on a canvas: flat sprites in the canvas plane.
                    const Sprite* s = SpriteAtlas::Get().Find(ps->sprite);
                    if (!s) s = &SpriteAtlas::Get().White();
                    Vector3 ax = n.object->GetTransform()->Root()->Right(), ay = n.object->GetTransform()->Root()->Up();
                    for (const auto& p : ps->Particles()) {
                        float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
                        Color col = Color::Lerp(ps->startColor, ps->endColor, t);
                        col.a *= n.alpha;
                        float h = p.size * (1 + (ps->endSizeScale - 1) * t) * 0.5f;
                        Vector3 q[4] = {p.position - ax * h - ay * h, p.position - ax * h + ay * h, p.position + ax * h + ay * h,
                                        p.position + ax * h - ay * h};
                        Vector2 uv[4] = {{s->u0, s->v0}, {s->u0, s->v1}, {s->u1, s->v1}, {s->u1, s->v0}};
                        out.Quad(q, uv, UiMesh::Pack(col));
                    }
                }
            }
        },
        camera);
    out.SetClip(false);
}

}  // namespace Platform
