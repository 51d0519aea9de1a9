#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/TransformWatcher.h"
#include "platform/core/Vector3.h"

namespace Platform {

// Position, rotation and scale of a scene object, and its place in the hierarchy. Every scene
// object has exactly one, created with it. World values are derived from the parent chain and
// cached; setting any local value invalidates the cache of the subtree.
// World scale is the "lossy" product of the local scales (exact unless a rotated parent is scaled
// unevenly).
class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return localPosition_; }
    Quaternion LocalRotation() const { return localRotation_; }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    // Inline, so that callers take the values from the cache in place (a quaternion returned from
    // a call comes back in two halves, which stalls whoever reads it whole).
    Vector3 Position() const {
        UpdateCache();
        return worldPosition_;
    }
    Quaternion Rotation() const {
        UpdateCache();
        return worldRotation_;
    }
    Vector3 LossyScale() const {
        UpdateCache();
        return worldScale_;
    }
    // Counts the times the world values were worked out (cleaning the cache first): while it stays
    // the same, Position(), Rotation() and LossyScale() give the same bits, so whoever keeps what
    // it made of them may compare this instead of the values.
    uint64_t WorldStamp() const {
        UpdateCache();
        return worldStamp_;
    }
    void SetPosition(Vector3 p);
    // SetPosition, then Position(): when the position is the only stale world value after the
    // set (nobody moved an ancestor since it was last clean) it is worked out in the set, with
    // the operations UpdateCache would use, and the cache is clean again (the world stamp moves
    // as a read would move it). For a body placed by the physics every step.
    Vector3 SetPositionAndRead(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    // Turns by Euler angles (degrees) about the object's own axes.
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

    Transform* Parent() const { return parent_; }
    Transform* Root();
    // Re-parents under `parent` (nullptr: a root of the object's scene). With `keepWorldPose` the
    // world position, rotation and scale stay as they were; otherwise the local values stay.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // Finds a descendant by a "/"-separated path of names, relative to this transform.
    Transform* Find(std::string_view path) const;

    // See TransformWatcher. nullptr: none.
    void SetWatcher(TransformWatcher* w) { watcher_ = w; }
    TransformWatcher* Watcher() const { return watcher_; }

    // The interface layout keeps resolved rectangles; the transforms of interface elements tell it
    // what changed through one hook (set once by the interface code).
    enum class InterfaceEdit : uint8_t { Position, RotationOrScale, Hierarchy };
    using InterfaceHook = void (*)(Transform&, InterfaceEdit);
    static void SetInterfaceHook(InterfaceHook hook) { interfaceHook_ = hook; }
    void SetInterfaceElement(bool on) { interfaceElement_ = on; }

private:
    friend class SceneObject;
    friend class Engine;
    // The world values (and those of the subtree below) are all to be worked out again: an
    // ancestor moved, the parent changed.
    void Invalidate();
    void InvalidateChildren();
    // One of this transform's own local values changed (`part`): the world value of that kind,
    // and all of the subtree below, are to be worked out again.
    void LocalChanged(uint8_t part);
    void AssignLocalPosition(Vector3 p);
    void AssignLocalRotation(Quaternion q);
    void AssignPosition(Vector3 p);
    // Inline: most reads find the cache clean; Recompute works the stale values out.
    void UpdateCache() const {
        if (dirty_) Recompute();
    }
    void Recompute() const;
    // `same`: an interface element's value was set to what it was, bit for bit. The watcher hears
    // every set; the interface layout, whose rectangles follow the values alone, only changes.
    void LocalValuesChanged(InterfaceEdit what, bool same = false) {
        if (watcher_) watcher_->LocalValuesChanged(*this);
        if (interfaceElement_ && interfaceHook_ && !same) interfaceHook_(*this, what);
    }
    std::vector<Transform*>& SiblingList();

    // The local and the world values lie position, rotation, scale (and the world scale a spare):
    // UpdateCache reads a vector with the float after it as a fourth lane and writes a world
    // position's fourth lane onto the rotation it writes next, the world scale's onto the spare.
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformWatcher* watcher_ = nullptr;

    // The world values to be worked out again, 0 when the cache is clean: all of them, unless only
    // this transform's own local values changed since it was last clean, when it is the kinds of
    // those (a world value is a function of the parent's world values and the local value of its
    // kind, position also of the parent's rotation and scale, and each kind is worked out by the
    // same operations alone or with the others, so the kept ones are the bits they would be
    // worked out to). The subtree below a dirty transform is all stale, and the parent of a
    // clean one is clean.
    enum Part : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kAllParts = 7 };
    mutable uint8_t dirty_ = kAllParts;
    // Every child is dirty (so is the subtree below them): invalidating this one need not walk
    // them. Cleared when a child is cleaned or added.
    mutable bool childrenDirty_ = false;
    bool interfaceElement_ = false;
    static inline InterfaceHook interfaceHook_ = nullptr;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::One();
    mutable float worldSpare_ = 0.0f;
    mutable uint64_t worldStamp_ = 0;
};

}  // namespace Platform
