/*
 * Matches each tag's active state to its slot after the frame's normal updates, by reading child
 * counts afresh rather than by listening to events.
 */
#include "ui/CrewNameTags.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void CrewNameTags::OnLateUpdate() {
    Platform::Transform* s = slots.Get();
    Platform::Transform* t = tags.Get();
    if (!s || !t) return;
    for (int i = 0; i < t->ChildCount(); ++i) {
        // A tag with no slot of its index counts as unoccupied: with three tags and two slots, tag
        // 2 is hidden.
        const bool occupied = i < s->ChildCount() && s->GetChild(i)->ChildCount() > 0;
        Platform::SceneObject* tag = t->GetChild(i)->GetSceneObject();
        // Switches the tag only when its state differs.
        if (tag->ActiveSelf() != occupied) tag->SetActive(occupied);
    }
}

void CrewNameTags::Register(Platform::TypeRegistry& r) {
    r.AddComponent<CrewNameTags>("CrewNameTags")
        .Field("slots", &CrewNameTags::slots)
        .Field("tags", &CrewNameTags::tags);
}

}  // namespace Corvale::Brinholt
