#pragma once
#include "platform/core/Component.h"
#include "platform/ui/TextLayout.h"

namespace Platform {

class TypeRegistry;

// Lines up the active child elements from left to right with `spacing` between them (canvas
// units, may be negative), inside the padding, aligned by `childAlignment` as a block. Children
// keep their sizes. The canvas layout pass applies it; Apply() does it at once.
class HorizontalLayoutGroup : public Component {
public:
    static void Register(TypeRegistry& r);

    float spacing = 0.0f;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Alignment childAlignment = Alignment::MiddleCenter;

    void SetSpacing(float s) { spacing = s; }
    void Apply();

protected:
    // Its children are placed at the canvas's next layout pass.
    void OnEnable() override;
};

}  // namespace Platform
