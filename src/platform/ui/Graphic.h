#pragma once
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"

namespace Platform {

struct UiMesh;
struct UiNode;
struct UiRect;

// Base of the drawable interface elements (Image, TextLabel). The drawn colour is `color`
// times the tint a control sets (pressed, disabled) times the canvas groups' alpha.
// `raycastTarget` makes the element catch the pointer.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void SetColor(Color c) { color = c; }
    Color GetColor() const { return color; }
    void SetAlpha(float a) { color.a = a; }
    // Set by controls for their press and disabled looks.
    void SetTint(Color t) { tint_ = t; }
    Color Tint() const { return tint_; }
    // The element's rectangle (its RectTransform's, or an empty one at the pivot).
    UiRect LocalRect() const;

    virtual void BuildMesh(UiMesh& out, const UiNode& node) = 0;

protected:
    Color DrawColor(const UiNode& node) const;
    Vector3 ToWorld(Vector2 local) const;

private:
    Color tint_ = Color::White();
};

}  // namespace Platform
