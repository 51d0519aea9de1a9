#pragma once
#include "platform/anim/IAlphaTarget.h"
#include "platform/core/Component.h"

namespace Platform {

class TypeRegistry;

// Groups the interface elements below its object: their opacity is multiplied by `alpha`;
// `interactable` false makes every control below ignore the pointer (and look disabled);
// `blocksRaycasts` false lets the pointer pass through the whole group to what lies under it.
// Nested groups combine (alpha multiplies, the flags must all be true) unless a group has
// `ignoreParentGroups`. Animation clips fade a group through its "Alpha" tracks.
class CanvasGroup : public Component, public IAlphaTarget {
public:
    static void Register(TypeRegistry& r);

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) override;
    float Alpha() const { return alpha; }
    float GetAlpha() const override { return alpha; }
};

}  // namespace Platform
