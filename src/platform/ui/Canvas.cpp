/*
 * Places a tree of interface elements, keeps its controls' states current and turns it into quads.
 * UpdateLayout fits a screen root to the screen, then LayOut goes down the tree placing elements
 * and recording each control with the canvas groups above it. In the late update a root repeats
 * that pass only when it was marked dirty or the screen size or scale changed; otherwise
 * RefreshControls reapplies the control states from the recorded lists. Drawing is a separate
 * descent: Walk carries alpha, interactability, raycast blocking and clipping from parent to
 * child, and BuildMesh emits geometry for each object it visits.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cassert>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/DrawList.h"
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

namespace Platform {

namespace {
// In the order of enabling, which Roots keeps among canvases of equal sortOrder.
std::vector<Canvas*> gEnabled;
// While set, MarkRootOf ignores changes: the moves a pass makes itself would otherwise mark the
// canvas for yet another pass.
bool gInLayoutPass = false;
uint64_t gLayoutPasses = 0;

// Restores the value it found instead of false, so a pass nested in another does not end the outer
// one's protection.
struct PassScope {
    bool outer = gInLayoutPass;
    PassScope() { gInLayoutPass = true; }
    ~PassScope() { gInLayoutPass = outer; }
};

// Whether a control is interactable by the canvas groups of its path (outermost first), as the
// walk combines them.
bool GroupsAllow(const std::vector<Ref<CanvasGroup>>& groups, uint32_t first, uint32_t count) {
    // Starts from allowed, so a control under no group is interactable. An outer group that is not
    // interactable gives false; an inner one with ignoreParentGroups and interactable then sets it
    // back to true.
    bool allow = true;
    for (uint32_t i = first; i < first + count; ++i) {
        const CanvasGroup* g = groups[i].Get();
        // A group destroyed since the last pass, or disabled, counts as if it were not on the
        // path.
        if (!g || !g->IsActiveAndEnabled()) continue;
        allow = g->ignoreParentGroups ? g->interactable : allow && g->interactable;
    }
    return allow;
}
}  // namespace

uint64_t Canvas::LayoutPassCount() {
    return gLayoutPasses;
}

// Goes on to the top of the hierarchy instead of stopping at the first canvas: the last one found
// is the outermost, and its pass lays out the nested canvases too.
void Canvas::MarkRootOf(const Transform* t) {
    if (gInLayoutPass) return;
    Canvas* root = nullptr;
    for (; t; t = t->Parent())
        if (Canvas* c = t->GetSceneObject()->GetComponent<Canvas>()) root = c;
    if (root) root->layoutDirty_ = true;
}

bool Canvas::IsScreenRoot(const RectTransform* rt) {
    const Canvas* c = rt->OwnCanvas();
    return c && c->IsScreenSpace() && c->IsRoot();
}

void Canvas::Register(TypeRegistry& r) {
    r.AddComponent<Canvas>("Canvas")
        .EnumField("renderMode", &Canvas::renderMode,
                   {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                    {"WorldSpace", CanvasRenderMode::WorldSpace}})
        .Field("sortOrder", &Canvas::sortOrder);
}

// The live list, not a copy: enabling or disabling a canvas while iterating over it changes the
// vector underfoot.
const std::vector<Canvas*>& Canvas::Enabled() {
    return gEnabled;
}

bool Canvas::IsRoot() const {
    // The look up the parents apart, so that a kept answer costs a compare (a few canvases are
    // asked twice a frame each).
    if (rootAnsweredAt_ != SceneObject::HierarchyEdits()) [[unlikely]]
        AnswerRoot();
#ifndef NDEBUG
    const Transform* p = GetTransform()->Parent();
    assert(root_ == (!p || !p->GetSceneObject()->GetComponentInParent<Canvas>()) &&
           "a kept root answer is what the parents give now");
#endif
    return root_;
}

// The search starts at the parent, so the canvas does not find itself. The answer holds until the
// hierarchy edit count moves on.
[[gnu::noinline]] void Canvas::AnswerRoot() const {
    const Transform* p = GetTransform()->Parent();
    root_ = !p || !p->GetSceneObject()->GetComponentInParent<Canvas>();
    rootAnsweredAt_ = SceneObject::HierarchyEdits();
}

std::vector<Canvas*> Canvas::Roots(bool screenSpace) {
    std::vector<Canvas*> out;
    for (Canvas* c : gEnabled)
        if (c->IsRoot() && c->IsScreenSpace() == screenSpace) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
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
void Canvas::OnStart() {
    UpdateLayout();
}

// The size in canvas units, which PlaceRoot's scale turns back into pixels: a screen 1920 pixels
// wide at a scale factor of 2 is 960 units wide.
Vector2 Canvas::ScreenSize() const {
    float s = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}
void Canvas::OnEnable() {
    gEnabled.push_back(this);
    layoutDirty_ = true;
    RectTransform::LayoutChanged(GetComponent<RectTransform>());
}
void Canvas::OnDisable() {
    std::erase(gEnabled, this);
    RectTransform::LayoutChanged(GetComponent<RectTransform>());
}
void Canvas::OnLateUpdate() {
    // A nested canvas needs no pass of its own here, since the root's LayOut goes through it like
    // any other child.
    if (IsRoot()) UpdateLayoutIfChanged();
}

const CanvasScaler* Canvas::Scaler() const {
    if (scalerAnsweredAt_ != SceneObject::HierarchyEdits()) [[unlikely]]
        AnswerScaler();
    assert(scaler_ == GetComponent<CanvasScaler>() && "a kept scaler is the object's now");
    return scaler_;
}

// Keeps a null answer too, so a canvas without a scaler does not search its components again until
// the hierarchy is edited.
[[gnu::noinline]] void Canvas::AnswerScaler() const {
    scaler_ = GetComponent<CanvasScaler>();
    scalerAnsweredAt_ = SceneObject::HierarchyEdits();
}

float Canvas::ScaleFactor() const {
    if (!IsScreenSpace()) return 1.0f;
    const CanvasScaler* scaler = Scaler();
    return scaler ? scaler->ScaleFor(Screen::Width(), Screen::Height()) : 1.0f;
}

void Canvas::PlaceRoot() {
    Transform* t = GetTransform();
    if (!IsScreenSpace() || !IsRoot()) {
        // The saved pose comes back only if the position and scale are still exactly those the
        // screen placement left; after a move from elsewhere, the new pose stands.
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
    // For a 1920 by 1080 screen at scale 2 the rectangle is 960 by 540 units, scaled by 2 and
    // centred on (960, 540), so it covers pixels 0 to 1920 and 0 to 1080.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = ScreenSize();
    t->SetLocalRotation(Quaternion::Identity());
    t->SetLocalScale({s, s, s});
    t->SetPosition({w * 0.5f, h * 0.5f, 0});
    placedAsScreen_ = true;
    // Read back after the world position is set, because the later test for an untouched pose
    // compares local values exactly.
    placedPosition_ = t->LocalPosition();
    placedScale_ = t->LocalScale();
}

void Canvas::UpdateLayout() {
    PassScope pass;
    ++gLayoutPasses;
    RectTransform::LayoutChanged(nullptr);
    PlaceRoot();
    // Announced a second time because PlaceRoot may just have changed the root's rectangle and
    // pose.
    RectTransform::LayoutChanged(nullptr);
    // LayOut appends to these lists, so leftovers of the last pass would double the controls and
    // shift the groups they refer to.
    controls_.clear();
    controlGroups_.clear();
    groupPath_.clear();
#ifndef NDEBUG
    // What a moved element's hook relies on (RectTransform::PlacedByLayout): a pass moves no
    // inner element but those it places and those whose anchor reference moved.
    std::vector<std::pair<RectTransform*, Vector3>> before;
    auto collect = [&before](auto& self, Transform* t) -> void {
        if (auto* rt = t->GetSceneObject()->GetComponent<RectTransform>()) {
            // Cleared before the pass, so that a flag found set afterwards comes from this pass.
            rt->ClearAnchorShifted();
            before.emplace_back(rt, t->LocalPosition());
        }
        for (Transform* c : t->Children()) self(self, c);
    };
    collect(collect, GetTransform());
#endif
    LayOut(GetSceneObject(), true);
#ifndef NDEBUG
    for (const auto& [rt, position] : before)
        assert((rt->GetTransform() == GetTransform() || rt->GetTransform()->LocalPosition() == position ||
                rt->PlacedByLayout() || rt->AnchorShifted()) &&
               "the layout moved an element whose moves mark no layout");
#endif
    layoutDirty_ = false;
    // What UpdateLayoutIfChanged compares with; the scale is kept apart from the size because a
    // scaler can change it while the screen stays the same.
    laidOutWidth_ = Screen::Width();
    laidOutHeight_ = Screen::Height();
    laidOutScale_ = ScaleFactor();
}

// Parents first, in drawing order; the canvas groups combine as in Walk.
void Canvas::LayOut(SceneObject* o, bool interactable) {
    // Leaves out the whole subtree, so its controls are not recorded and RefreshControls does not
    // reach them until a later pass finds them active.
    if (!o->ActiveInHierarchy()) return;
    const size_t groupsBefore = groupPath_.size();
    if (auto* g = o->GetComponent<CanvasGroup>()) {
        // A disabled group goes on the path too: if it is enabled later, GroupsAllow takes it into
        // account without a new pass.
        groupPath_.emplace_back(g);
        if (g->IsActiveAndEnabled())
            interactable = g->ignoreParentGroups ? g->interactable : interactable && g->interactable;
    }
    // Before the components and children below, whose placement builds on this rectangle.
    if (auto* rt = o->GetComponent<RectTransform>()) rt->SyncAnchor();
    const auto& components = o->Components();
    // An index and a fresh size on each round keep the loop valid if the vector grows while a
    // component is being applied.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* comp = components[i].get();
        if (comp->IsAlive())
            if (auto* sel = ComponentTypeIds::Cast<Selectable>(comp)) {
                // Kept even while disabled: enabling a control lays nothing out.
                controls_.push_back({Ref<Selectable>(sel), static_cast<uint32_t>(controlGroups_.size()),
                                     static_cast<uint32_t>(groupPath_.size())});
                // Each control gets its own copy of the path as one run of the shared list: with 4
                // entries stored and a path of 2 groups, firstGroup is 4, groupCount is 2, and the
                // run is entries 4 and 5.
                controlGroups_.insert(controlGroups_.end(), groupPath_.begin(), groupPath_.end());
            }
        if (!comp->IsActiveAndEnabled()) continue;
        if (auto* g = ComponentTypeIds::Cast<HorizontalLayoutGroup>(comp))
            g->Apply();
        else if (auto* sv = ComponentTypeIds::Cast<ScrollView>(comp))
            sv->Apply();
        else if (auto* sl = ComponentTypeIds::Cast<Slider>(comp))
            sl->Apply();
        else if (auto* sb = ComponentTypeIds::Cast<Scrollbar>(comp))
            sb->Apply();
        if (auto* sel = ComponentTypeIds::Cast<Selectable>(comp)) sel->ApplyState(interactable);
    }
    const auto& children = o->GetTransform()->Children();
    for (size_t i = 0; i < children.size(); ++i) LayOut(children[i]->GetSceneObject(), interactable);
    // Takes this object's group off again, so it does not apply to siblings visited next.
    groupPath_.resize(groupsBefore);
}

// Picks up changes to a group's or control's interactable flag between passes without moving
// anything. Controls destroyed or disabled since the pass are skipped.
void Canvas::RefreshControls() {
    for (const Control& c : controls_)
        if (Selectable* s = c.selectable.Get(); s && s->IsActiveAndEnabled())
            s->ApplyState(GroupsAllow(controlGroups_, c.firstGroup, c.groupCount));
}

void Canvas::UpdateLayoutIfChanged() {
    if (!layoutDirty_ && laidOutWidth_ == Screen::Width() && laidOutHeight_ == Screen::Height() &&
        laidOutScale_ == ScaleFactor()) {
        RefreshControls();
        return;
    }
    UpdateLayout();
}

void Canvas::Walk(const std::function<void(const UiNode&)>& visit, const Camera* camera) {
    // The viewports of the scroll views met so far: a handful at most.
    std::vector<const SceneObject*> clipObjects;
    // The node is passed by value, so what one branch changes does not leak into its siblings.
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
                // Nested groups multiply: 0.5 inside 0.5 shows at 0.25, while a group that ignores
                // its parents shows at its own 0.5.
                node.alpha *= g->alpha;
                node.interactable = node.interactable && g->interactable;
                node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
            }
        }
        // Comes before the clip is narrowed, so a viewport is itself drawn under the outer clip
        // and only its children are cut to its rectangle.
        visit(node);
        // Noted before the clip test below and before the descent, so a viewport on this object or
        // beneath it is recognised when its turn comes.
        for (auto& c : o->Components())
            if (auto* sv = ComponentTypeIds::Cast<ScrollView>(c.get()); sv && sv->IsActiveAndEnabled())
                if (RectTransform* vp = sv->Viewport()) clipObjects.push_back(vp->GetSceneObject());
        UiNode childNode = node;
        if (node.rect && IsScreenSpace() &&
            std::find(clipObjects.begin(), clipObjects.end(), o) != clipObjects.end()) {
            Vector2 mn, mx;
            node.rect->PixelBounds(mn, mx);
            // Nested viewports clip to their overlap: 100 to 300 and 250 to 400 leave 250 to 300.
            if (childNode.clipped) {
                mn = {std::max(mn.x, childNode.clipMin.x), std::max(mn.y, childNode.clipMin.y)};
                mx = {std::min(mx.x, childNode.clipMax.x), std::min(mx.y, childNode.clipMax.y)};
            }
            childNode.clipped = true;
            childNode.clipMin = mn;
            // Viewports that do not overlap would give a maximum below the minimum: 100 to 200 and
            // 250 to 400 give 250 and 200. Raising the maximum to 250 makes the rectangle empty
            // instead of inverted.
            childNode.clipMax = {std::max(mx.x, mn.x), std::max(mx.y, mn.y)};
        }
        const auto& kids = o->GetTransform()->Children();
        for (size_t i = 0; i < kids.size(); ++i) self(self, kids[i]->GetSceneObject(), childNode);
    };
    rec(rec, GetSceneObject(), UiNode{});
}

void Canvas::BuildMesh(DrawList& out, const Camera* camera) {
    Walk(
        [&](const UiNode& n) {
            // Set for every object, clipped or not, since the draw list still holds the clip of
            // the object visited before.
            out.SetClip(n.clipped, n.clipMin, n.clipMax);
            for (auto& c : n.object->Components()) {
                Component* comp = c.get();
                if (!comp->IsActiveAndEnabled()) continue;
                if (auto* g = ComponentTypeIds::Cast<Graphic>(comp)) {
                    g->BuildMesh(out, n);
                } else if (auto* ps = ComponentTypeIds::Cast<ParticleSystem>(comp)) {
                    // Particles on a canvas: flat sprites in the canvas plane.
                    const Sprite* s = SpriteAtlas::Get().Find(ps->sprite);
                    if (!s) s = &SpriteAtlas::Get().White();
                    // The axes are the root's, so the sprites stay in the canvas plane and upright
                    // even when the element itself is turned.
                    Vector3 ax = n.object->GetTransform()->Root()->Right(),
                            ay = n.object->GetTransform()->Root()->Up();
                    for (const auto& p : ps->Particles()) {
                        // The share of its life a particle has used; one without a lifetime takes
                        // the end colour and size.
                        float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
                        Color col = Color::Lerp(ps->startColor, ps->endColor, t);
                        col.a *= n.alpha;
                        // Half the side of the quad: size 10 with endSizeScale 0.5 at t 0.5 gives
                        // 10 * 0.75 * 0.5 = 3.75, a square of side 7.5.
                        float h = p.size * (1 + (ps->endSizeScale - 1) * t) * 0.5f;
                        Vector3 q[4] = {p.position - ax * h - ay * h, p.position - ax * h + ay * h,
                                        p.position + ax * h + ay * h, p.position + ax * h - ay * h};
                        // In the same corner order as the positions above; changing one alone
                        // would turn or mirror the sprite.
                        Vector2 uv[4] = {{s->u0, s->v0}, {s->u0, s->v1}, {s->u1, s->v1}, {s->u1, s->v0}};
                        out.Quad(q, uv, DrawList::Pack(col));
                    }
                }
            }
        },
        camera);
    // Otherwise the last object's clip would also cut whatever is added to the list next.
    out.SetClip(false);
}

}  // namespace Platform
