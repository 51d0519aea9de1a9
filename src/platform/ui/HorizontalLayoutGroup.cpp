/*
 * Places the active child elements of a layout group side by side. Apply() measures the children
 * first, because the block's total width decides where the first one starts, then walks them again
 * and writes each local position. Sizes are only read, and enabling the group merely asks for a
 * layout pass.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void HorizontalLayoutGroup::Register(TypeRegistry& r) {
    r.AddComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Field("spacing", &HorizontalLayoutGroup::spacing)
        .Field("paddingLeft", &HorizontalLayoutGroup::paddingLeft)
        .Field("paddingRight", &HorizontalLayoutGroup::paddingRight)
        .Field("paddingTop", &HorizontalLayoutGroup::paddingTop)
        .Field("paddingBottom", &HorizontalLayoutGroup::paddingBottom)
        .EnumField("childAlignment", &HorizontalLayoutGroup::childAlignment,
                   {{"UpperLeft", Alignment::UpperLeft},
                    {"UpperCenter", Alignment::UpperCenter},
                    {"UpperRight", Alignment::UpperRight},
                    {"MiddleLeft", Alignment::MiddleLeft},
                    {"MiddleCenter", Alignment::MiddleCenter},
                    {"MiddleRight", Alignment::MiddleRight},
                    {"LowerLeft", Alignment::LowerLeft},
                    {"LowerCenter", Alignment::LowerCenter},
                    {"LowerRight", Alignment::LowerRight}});
}

void HorizontalLayoutGroup::OnEnable() {
    // Without a RectTransform the pointer is null, and LayoutChanged() then drops the resolved
    // sizes but marks no canvas.
    RectTransform::LayoutChanged(GetComponent<RectTransform>());
}

void HorizontalLayoutGroup::Apply() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    UiRect r = own->Rect();
    std::vector<RectTransform*> kids;
    for (Transform* t : GetTransform()->Children()) {
        SceneObject* o = t->GetSceneObject();
        // An inactive child takes no room and keeps its old position.
        if (!o->ActiveSelf()) continue;
        if (auto* rt = o->GetComponent<RectTransform>()) kids.push_back(rt);
    }
    if (kids.empty()) return;
    float total = 0;
    // Spacing is added before every child but the first: widths 100 and 50 with spacing 10 give
    // 160.
    for (size_t i = 0; i < kids.size(); ++i) total += kids[i]->Size().x + (i ? spacing : 0);
    // Relies on Alignment being numbered row by row, upper to lower, and left to right within a
    // row.
    int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
    float inner = r.width - paddingLeft - paddingRight;
    // With an inner width of 260 and a total of 160, a centred block starts 50 in from the left
    // padding. A block wider than the inner area gives a negative offset and spills out.
    float x = r.x + paddingLeft + (col == 0 ? 0 : col == 1 ? (inner - total) * 0.5f : inner - total);
    float innerH = r.height - paddingTop - paddingBottom;
    for (RectTransform* k : kids) {
        Vector2 s = k->Size();
        float y = row == 0   ? r.y + r.height - paddingTop - s.y
                  : row == 1 ? r.y + paddingBottom + (innerH - s.y) * 0.5f
                             : r.y + paddingBottom;
        Vector3 lp = k->GetTransform()->LocalPosition();
        // A local position is where the pivot sits, so the pivot's share of the size is added to
        // the lower-left corner: left edge -130, width 100 and pivot 0.5 give -80. Depth is kept.
        k->GetTransform()->SetLocalPosition({x + s.x * k->pivot.x, y + s.y * k->pivot.y, lp.z});
        x += s.x + spacing;
    }
}

}  // namespace Platform
