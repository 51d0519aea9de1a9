#include "platform/ui/Graphic.h"

#include "platform/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

UiRect Graphic::LocalRect() const {
    if (auto* rt = GetComponent<RectTransform>()) return rt->Rect();
    return {};
}

Color Graphic::DrawColor(const UiNode& node) const {
    Color c = color * tint_;
    c.a *= node.alpha;
    return c;
}

Vector3 Graphic::ToWorld(Vector2 local) const { return GetTransform()->TransformPoint({local.x, local.y, 0}); }

}  // namespace Platform
