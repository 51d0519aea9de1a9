#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"

namespace Platform {

class TypeRegistry;
class Camera;

// A text label, on a canvas or on its own in the 3D scene (then its units are the object's
// local units: scale the object down, e.g. 0.01, and use canvas-like font sizes). Rich-text tags
// (see RichText) are on by default; inline sprites come from `spriteSet`. The label's rectangle
// (its RectTransform, if any) sets the wrapping width and the alignment box; without one the
// text is aligned around the object's position.
// `faceCamera` turns the drawn text toward the camera whatever the object's rotation.
class TextLabel : public Graphic {
public:
    static void Register(TypeRegistry& r);

    TextLabel() { raycastTarget = false; }

    std::string text;
    float fontSize = 36.0f;
    Alignment alignment = Alignment::MiddleCenter;
    bool richText = true;
    bool bold = false;
    bool wordWrap = true;
    float lineSpacing = 1.0f;
    std::string spriteSet = "Default";
    float outlineWidth = 0.0f;  // outline thickness, as a fraction of the font size (0..0.3)
    Color outlineColor{0.1f, 0.12f, 0.2f, 1.0f};
    bool faceCamera = false;

    void SetText(const std::string& t) { text = t; }
    const std::string& Text() const { return text; }
    void SetFontSize(float s) { fontSize = s; }

    // The parsed text and its layout for the current fields (cached until a field changes).
    const std::vector<RichItem>& Items();
    const TextLayoutResult& Layout();
    // Width and height the text needs without wrapping.
    Vector2 PreferredSize();
    bool InCanvas() const;

    void BuildMesh(DrawList& out, const UiNode& node) override;
    static const std::vector<TextLabel*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    struct Key {
        std::string text, spriteSet;
        float fontSize = 0, width = 0, height = 0, lineSpacing = 0;
        Color color;
        bool bold = false, richText = false, wordWrap = false;
        Alignment alignment = Alignment::MiddleCenter;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    bool valid_ = false;
    std::vector<RichItem> items_;
    TextLayoutResult layout_;
};

}  // namespace Platform
