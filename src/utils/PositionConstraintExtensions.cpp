/*
 * Points a position constraint at one transform, or empties it. Both functions do nothing for a
 * null constraint.
 */
#include "utils/PositionConstraintExtensions.h"

#include "platform/core/PositionConstraint.h"
#include "platform/core/Transform.h"

void PositionConstraintExtensions::SetConstraint(Platform::PositionConstraint* posConstraint,
                                                 Platform::Transform* newTransform,
                                                 Platform::Vector3 offset) {
    if (!posConstraint) return;
    // Source 0 must exist before it is read and written back below; further sources are left as
    // they are.
    if (posConstraint->SourceCount() == 0) posConstraint->AddSource(Platform::ConstraintSource{});
    Platform::ConstraintSource source = posConstraint->GetSource(0);
    source.sourceTransform = newTransform;
    source.weight = 1;
    posConstraint->SetSource(0, source);
    posConstraint->SetTranslationOffset(offset);
    posConstraint->SetConstraintActive(true);
}

// Removes sources only; the offset and the active flag keep their values.
void PositionConstraintExtensions::ClearConstraint(Platform::PositionConstraint* posConstraint) {
    if (!posConstraint) return;
    while (posConstraint->SourceCount() > 0) posConstraint->RemoveSource(0);
}
