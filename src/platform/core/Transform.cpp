#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/PoseLanes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Platform {

namespace {
// Bit for bit, so that a value set again as it is (an animation holding its last key, a label
// placed where it stands) is told apart from any change, -0 and NaN included.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Quaternion) == 4 * sizeof(float),
              "no padding bytes in the compared values");
}  // namespace

void Transform::Invalidate() {
    const bool wasDirty = dirty_ != 0;
    dirty_ = kAllParts;
    if (wasDirty) return;  // the subtree below a dirty transform is all stale already
    // A body moving every step whose children nobody reads then never walks them.
    if (!childrenDirty_) InvalidateChildren();
}

void Transform::InvalidateChildren() {
    // Invalidate on each child, its first steps here: most children of a moved body are dirty
    // already (nobody read them since) and cost no call.
    for (Transform* c : children_) {
        const bool wasDirty = c->dirty_ != 0;
        c->dirty_ = kAllParts;
        if (!wasDirty && !c->childrenDirty_) c->InvalidateChildren();
    }
    childrenDirty_ = true;
}

void Transform::LocalChanged(uint8_t part) {
    // Invalidate, but with this one's own kind alone, and walking the children even when this
    // one was dirty already.
    dirty_ |= part;
    if (!childrenDirty_) InvalidateChildren();
}

namespace {
// A vector with the float after it as a fourth lane, in one load: x, y and z of every lane
// operation below depend on x, y and z alone, and the fourth lanes hold ordinary numbers (a
// rotation's x, a spare's 0), never garbage that might be a denormal.
inline __m128 WithNextLane(const Vector3& v) {
    return _mm_loadu_ps(&v.x);
}
template <class A, class B>
bool Follows(const A& next, const B& v) {
    return reinterpret_cast<const char*>(&next) == reinterpret_cast<const char*>(&v) + sizeof v;
}
}  // namespace

void Transform::Recompute() const {
    assert(dirty_ && "only a dirty cache is worked out again");
    assert(Follows(localRotation_, localPosition_) && Follows(worldRotation_, worldPosition_) &&
           Follows(worldSpare_, worldScale_) &&
           "each vector read or written with four lanes is followed by its fourth lane's float");
    if (parent_) {
        parent_->UpdateCache();
        // The products below in registers' lanes (PoseLanes: the same bits as the scalar operators).
        const __m128 parentRotation = PoseLanes::Load(parent_->worldRotation_);
        const __m128 parentScale = WithNextLane(parent_->worldScale_);  // fourth lane: the spare, 0
        if (dirty_ == kAllParts) {
            const __m128 rotationLanes = PoseLanes::Multiply(parentRotation, PoseLanes::Load(localRotation_));
            // The local scale is followed by a pointer: its fourth lane is cleared (to 0 * 0 for the spare).
            const __m128 scaleLanes = _mm_mul_ps(parentScale, PoseLanes::Load(localScale_));
            const __m128 offset =
                PoseLanes::Rotate(parentRotation, _mm_mul_ps(parentScale, WithNextLane(localPosition_)));
            // The position's fourth lane lands on the rotation's x, written right after it.
            _mm_storeu_ps(&worldPosition_.x, _mm_add_ps(WithNextLane(parent_->worldPosition_), offset));
            PoseLanes::Store(worldRotation_, rotationLanes);
            _mm_storeu_ps(&worldScale_.x, scaleLanes);
        } else {
            // A body turned by its script or moved by the physics: the same operations for the
            // stale kinds alone. The position is written in three lanes, sparing the rotation.
            if (dirty_ & kRotation)
                PoseLanes::Store(worldRotation_,
                                 PoseLanes::Multiply(parentRotation, PoseLanes::Load(localRotation_)));
            if (dirty_ & kScale)
                _mm_storeu_ps(&worldScale_.x, _mm_mul_ps(parentScale, PoseLanes::Load(localScale_)));
            if (dirty_ & kPosition) {
                const __m128 offset =
                    PoseLanes::Rotate(parentRotation, _mm_mul_ps(parentScale, WithNextLane(localPosition_)));
                PoseLanes::Store(worldPosition_, _mm_add_ps(WithNextLane(parent_->worldPosition_), offset));
            }
        }
#ifndef NDEBUG
        const Quaternion rotation = parent_->worldRotation_ * localRotation_;
        const Vector3 scale = Vector3::Scale(parent_->worldScale_, localScale_);
        const Vector3 position =
            parent_->worldPosition_ +
            parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
        assert((SameBits(rotation, worldRotation_) || rotation != rotation) && SameBits(scale, worldScale_) &&
               (SameBits(position, worldPosition_) || position != position) &&
               "the world values in lanes (and those kept) are the scalar operators' bits");
#endif
        parent_->childrenDirty_ = false;  // this one is clean now
    } else {
        // Position and rotation lie side by side in both: two four-lane copies, the second
        // writing the rotation's x again.
        _mm_storeu_ps(&worldPosition_.x, _mm_loadu_ps(&localPosition_.x));
        _mm_storeu_ps(&worldRotation_.x, _mm_loadu_ps(&localRotation_.x));
        worldScale_ = localScale_;
    }
    ++worldStamp_;
    dirty_ = 0;
}

// The setters' work, inline into the world setters too: a body's position and a fish's turn are
// set through those every physics step, and a quaternion handed to a call travels in two halves.
[[gnu::always_inline]] inline void Transform::AssignLocalPosition(Vector3 p) {
    const bool same = interfaceElement_ && SameBits(localPosition_, p);
    localPosition_ = p;
    LocalValuesChanged(InterfaceEdit::Position, same);
    LocalChanged(kPosition);
}
[[gnu::always_inline]] inline void Transform::AssignLocalRotation(Quaternion q) {
    const Quaternion n = q.Normalized();
    const bool same = interfaceElement_ && SameBits(localRotation_, n);
    localRotation_ = n;
    LocalValuesChanged(InterfaceEdit::RotationOrScale, same);
    LocalChanged(kRotation);
}
void Transform::SetLocalPosition(Vector3 p) {
    AssignLocalPosition(p);
}
void Transform::SetLocalRotation(Quaternion q) {
    AssignLocalRotation(q);
}
void Transform::SetLocalScale(Vector3 s) {
    const bool same = interfaceElement_ && SameBits(localScale_, s);
    localScale_ = s;
    LocalValuesChanged(InterfaceEdit::RotationOrScale, same);
    LocalChanged(kScale);
}

namespace {
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}
}  // namespace

[[gnu::always_inline]] inline void Transform::AssignPosition(Vector3 p) {
    if (!parent_) return AssignLocalPosition(p);
    parent_->UpdateCache();
    Vector3 local;
    PoseLanes::Store(
        local, PoseLanes::Rotate(PoseLanes::Conjugate(PoseLanes::Load(parent_->worldRotation_)),
                                 _mm_sub_ps(PoseLanes::Load(p), PoseLanes::Load(parent_->worldPosition_))));
#ifndef NDEBUG
    const Vector3 scalar = parent_->worldRotation_.Inverse() * (p - parent_->worldPosition_);
    assert((SameBits(scalar, local) || scalar != scalar) &&
           "the local offset in lanes is the scalar one's bits");
#endif
    AssignLocalPosition(SafeDivide(local, parent_->worldScale_));
}

void Transform::SetPosition(Vector3 p) {
    AssignPosition(p);
}

Vector3 Transform::SetPositionAndRead(Vector3 p) {
    AssignPosition(p);
    // The position alone is stale: its parent is clean (a move of any ancestor since marks all),
    // and so are the rotation and the scale kept. Recompute's position, in its lanes.
    if (dirty_ == kPosition) {
        if (parent_) {
            assert(parent_->dirty_ == 0 && "a transform with kept values has a clean parent");
            const __m128 offset = PoseLanes::Rotate(
                PoseLanes::Load(parent_->worldRotation_),
                _mm_mul_ps(WithNextLane(parent_->worldScale_), WithNextLane(localPosition_)));
            PoseLanes::Store(worldPosition_, _mm_add_ps(WithNextLane(parent_->worldPosition_), offset));
            parent_->childrenDirty_ = false;  // this one is clean now
        } else {
            worldPosition_ = localPosition_;
        }
        ++worldStamp_;
        dirty_ = 0;
#ifndef NDEBUG
        const Vector3 kept = worldPosition_;
        dirty_ = kPosition;
        Recompute();
        assert(SameBits(kept, worldPosition_) && "the position worked out in the set is Recompute's");
#endif
    }
    return Position();
}

void Transform::SetRotation(Quaternion q) {
    if (!parent_) return SetLocalRotation(q);
    Quaternion local;
    PoseLanes::Store(local, PoseLanes::Multiply(PoseLanes::Conjugate(PoseLanes::Load(parent_->Rotation())),
                                                PoseLanes::Load(q)));
#ifndef NDEBUG
    const Quaternion scalar = parent_->Rotation().Inverse() * q;
    assert((SameBits(scalar, local) || scalar != scalar) &&
           "the local rotation in lanes is the scalar one's bits");
#endif
    AssignLocalRotation(local);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - Position();
    if (d.Normalized() == Vector3::Zero()) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    UpdateCache();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    UpdateCache();
    return SafeDivide(worldRotation_.Inverse() * (world - worldPosition_), worldScale_);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

std::vector<Transform*>& Transform::SiblingList() {
    if (parent_) return parent_->children_;
    static std::vector<Transform*> none;
    Scene* s = GetSceneObject()->GetScene();
    return s ? s->roots_ : none;
}

int Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (interfaceElement_ && interfaceHook_) interfaceHook_(*this, InterfaceEdit::Hierarchy);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    SceneObject* self = GetSceneObject();
    if (parent == parent_ || self->IsDestroyed()) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    if (parent && parent->GetSceneObject()->IsDestroyed()) return;
    Vector3 p = Position();
    Quaternion r = Rotation();
    Vector3 s = LossyScale();

    auto& oldList = SiblingList();
    std::erase(oldList, this);
    parent_ = parent;
    ++SceneObject::hierarchyEdits_;
    LocalValuesChanged(InterfaceEdit::Hierarchy);
    if (parent) {
        parent->children_.push_back(this);
        parent->childrenDirty_ = false;
    } else if (Scene* scene = self->GetScene()) {
        scene->roots_.push_back(this);
    }
    if (self->placed_) Engine::Get().HierarchyChanged(self);

    // Another parent: every world value is stale, whatever is set below.
    dirty_ = 0;
    Invalidate();
    if (keepWorldPose) {
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        localScale_ = SafeDivide(s, ps);
        SetRotation(r);
        SetPosition(p);
    }
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->GetSceneObject()->Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace Platform
