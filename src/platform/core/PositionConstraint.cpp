/*
 * Registers the constraint's authored fields and moves its object to the weighted mean of its
 * sources. Apply reads the source list and settings afresh on each call, so edits count from the
 * next call.
 */
#include "platform/core/PositionConstraint.h"

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

void ConstraintSource::Register(TypeRegistry& r) {
    r.AddRecord<ConstraintSource>("ConstraintSource")
        .Field("sourceTransform", &ConstraintSource::sourceTransform)
        .Field("weight", &ConstraintSource::weight);
}

void PositionConstraint::Register(TypeRegistry& r) {
    r.AddComponent<PositionConstraint>("PositionConstraint")
        .Field("sources", &PositionConstraint::sources)
        .Field("translationOffset", &PositionConstraint::translationOffset)
        .Field("constraintActive", &PositionConstraint::constraintActive)
        .Field("weight", &PositionConstraint::weight)
        .Operation("SetConstraintActive", &PositionConstraint::SetConstraintActive);
}

int PositionConstraint::AddSource(const ConstraintSource& source) {
    sources.push_back(source);
    return SourceCount() - 1;
}

void PositionConstraint::RemoveSource(int index) {
    // An index out of range is ignored. Removing a source shifts the later ones down, so indexes
    // kept from AddSource may go stale.
    if (index < 0 || index >= SourceCount()) return;
    sources.erase(sources.begin() + index);
}

void PositionConstraint::Apply() {
    if (!constraintActive) return;
    Vector3 sum;
    float total = 0;
    for (const ConstraintSource& s : sources) {
        const Transform* t = s.sourceTransform.Get();
        if (!t || s.weight <= 0) continue;
        sum = sum + t->Position() * s.weight;
        total += s.weight;
    }
    // No source counted; returning here also avoids dividing by zero.
    if (total <= 0) return;
    Transform* own = GetTransform();
    // Sources at x = 0 (weight 1) and x = 10 (weight 3) give 30 / 4 = 7.5; an offset of 1 makes
    // 8.5. With the constraint's weight at 0.5, an object at 0 moves to 4.25, and the next call
    // takes it to 6.375 unless something else moves it.
    Vector3 target = sum * (1.0f / total) + translationOffset;
    float w = MathUtil::Clamp01(weight);
    own->SetPosition(w >= 1 ? target : own->Position() + (target - own->Position()) * w);
}

}  // namespace Platform
