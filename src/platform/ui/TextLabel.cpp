/*
 * Turns a label's text into coloured quads for the draw list. Refresh parses the text into items
 * and lays them out, and keeps both until one of their inputs changes; Items, Layout,
 * PreferredSize and BuildMesh call it first, so they can be used in any order. BuildMesh then maps
 * the glyphs to world space, with an optional outline under the fill. Enabled labels are also kept
 * in a shared list.
 */
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <map>

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {
// Plain pointers that own nothing; OnDisable must take a label out before it goes away.
std::vector<TextLabel*> gEnabled;

const std::map<std::string, Alignment>& AlignmentNames() {
    static const std::map<std::string, Alignment> names = {
        {"UpperLeft", Alignment::UpperLeft},       {"UpperCenter", Alignment::UpperCenter},
        {"UpperRight", Alignment::UpperRight},     {"MiddleLeft", Alignment::MiddleLeft},
        {"MiddleCenter", Alignment::MiddleCenter}, {"MiddleRight", Alignment::MiddleRight},
        {"LowerLeft", Alignment::LowerLeft},       {"LowerCenter", Alignment::LowerCenter},
        {"LowerRight", Alignment::LowerRight}};
    return names;
}
}  // namespace

void TextLabel::Register(TypeRegistry& r) {
    r.AddComponent<TextLabel>("TextLabel")
        .Field("text", &TextLabel::text)
        .Field("color", &TextLabel::color)
        .Field("raycastTarget", &TextLabel::raycastTarget)
        .Field("fontSize", &TextLabel::fontSize)
        .EnumField("alignment", &TextLabel::alignment, AlignmentNames())
        .Field("richText", &TextLabel::richText)
        .Field("bold", &TextLabel::bold)
        .Field("wordWrap", &TextLabel::wordWrap)
        .Field("lineSpacing", &TextLabel::lineSpacing)
        .Field("spriteSet", &TextLabel::spriteSet)
        .Field("outlineWidth", &TextLabel::outlineWidth)
        .Field("outlineColor", &TextLabel::outlineColor)
        .Field("faceCamera", &TextLabel::faceCamera)
        .Operation("SetText", &TextLabel::SetText);
}

void TextLabel::OnEnable() {
    gEnabled.push_back(this);
}
void TextLabel::OnDisable() {
    std::erase(gEnabled, this);
}
const std::vector<TextLabel*>& TextLabel::Enabled() {
    return gEnabled;
}

bool TextLabel::InCanvas() const {
    return GetComponentInParent<Canvas>() != nullptr;
}

void TextLabel::Refresh() {
    UiRect r = LocalRect();
    // Holds the fields that Parse and Layout read. A new field that affects either must join it,
    // or the label keeps its old layout. The outline and faceCamera are left out because only
    // BuildMesh uses them, afresh on each call.
    Key k{text,  spriteSet, fontSize, r.width,  r.height, lineSpacing,
          color, bold,      richText, wordWrap, alignment};
    if (valid_ && k == key_) return;
    key_ = k;
    valid_ = true;
    RichStyle base;
    base.bold = bold;
    base.color = color;
    base.size = fontSize;
    const std::string set = spriteSet;
    items_ = RichText::Parse(text, base, richText, [&set](const std::string& name) {
        return SpriteAtlas::Get().Find(set, name) != nullptr;
    });
    layout_ = TextLayout::Layout(items_, r.width, r.height, alignment, wordWrap, lineSpacing, spriteSet);
}

const std::vector<RichItem>& TextLabel::Items() {
    Refresh();
    return items_;
}

const TextLayoutResult& TextLabel::Layout() {
    Refresh();
    return layout_;
}

Vector2 TextLabel::PreferredSize() {
    Refresh();
    // Lays the kept items out again without wrapping, leaving layout_ alone. The result is not
    // kept, so each call pays for a full layout.
    TextLayoutResult free = TextLayout::Layout(items_, 0, 0, alignment, false, lineSpacing, spriteSet);
    return {free.textWidth, free.textHeight};
}

void TextLabel::BuildMesh(DrawList& out, const UiNode& node) {
    Refresh();
    UiRect r = LocalRect();
    const Transform* t = GetTransform();
    // Local text coordinates to world: the object's transform, or a camera-facing basis.
    Vector3 origin = t->Position(), ax = t->Right() * t->LossyScale().x, ay = t->Up() * t->LossyScale().y;
    if (faceCamera && node.camera) {
        const Transform* ct = node.camera->GetTransform();
        // Takes the camera's directions but the object's own scale, so the label turns with the
        // camera without changing size.
        ax = ct->Right() * t->LossyScale().x;
        ay = ct->Up() * t->LossyScale().y;
    }
    // Layout positions count from the rectangle's corner, so r.x and r.y first shift them into the
    // object's local space.
    auto world = [&](float x, float y) { return origin + ax * (r.x + x) + ay * (r.y + y); };
    float alpha = node.alpha * Tint().a;
    Color tint = Tint();
    const SpriteAtlas& atlas = SpriteAtlas::Get();
    // Outline first (under the fill), then fill and sprites.
    for (int pass = outlineWidth > 0 ? 0 : 1; pass < 2; ++pass) {
        // The whole text is walked once per pass, so one glyph's outline cannot cover its
        // neighbour's fill.
        for (const auto& g : layout_.glyphs) {
            const RichItem& it = items_[g.item];
            float size = it.style.size;
            if (it.kind == RichItem::Kind::Sprite) {
                if (pass == 0) continue;
                const Sprite* s = atlas.Find(spriteSet, it.sprite);
                if (!s) continue;
                // At size 50 the sprite is 41 high, starts 1.5 to the right of its position and
                // reaches 6 below the baseline; its width follows the picture's aspect.
                float h = size * 0.82f, w = h * s->Aspect();
                float x0 = g.x + size * 0.03f, y0 = g.baseline - size * 0.12f;
                Vector3 p[4] = {world(x0, y0), world(x0, y0 + h), world(x0 + w, y0 + h), world(x0 + w, y0)};
                Vector2 uv[4] = {{s->u0, s->v0}, {s->u0, s->v1}, {s->u1, s->v1}, {s->u1, s->v0}};
                Color c(tint.r, tint.g, tint.b, alpha);
                out.Quad(p, uv, DrawList::Pack(c));
                continue;
            }
            if (it.codepoint == ' ') continue;
            const Font::Glyph& fg = Font::Get(it.style.bold).GetBakedGlyph(it.codepoint);
            if (!fg.hasPicture) continue;
            float x0 = g.x + fg.x0 * size, x1 = g.x + fg.x1 * size, y0 = g.baseline + fg.y0 * size,
                  y1 = g.baseline + fg.y1 * size;
            Vector3 p[4] = {world(x0, y0), world(x0, y1), world(x1, y1), world(x1, y0)};
            // The corners must keep the order of p, or the glyph's picture would come out turned
            // or mirrored.
            Vector2 uv[4] = {{fg.u0, fg.v0}, {fg.u0, fg.v1}, {fg.u1, fg.v1}, {fg.u1, fg.v0}};
            Color c = pass == 0 ? outlineColor : it.style.color * tint;
            // The outline's alpha follows only node.alpha, the fill's the tint as well: style 1,
            // tint 0.5 and node 0.5 give 0.25.
            c.a = (pass == 0 ? outlineColor.a : it.style.color.a * tint.a) * node.alpha;
            if (c.a <= 0) continue;
            // The outline width in distance-field units: 0.5 of the value range spans kSpread texels.
            float param = pass == 0 ? MathUtil::Clamp(outlineWidth, 0.0f, 0.3f) * Font::kBakeEm /
                                          static_cast<float>(Font::kSpread) * 0.5f
                                    : 0.0f;
            // The fourth argument tells the outline pass (2) from the fill (1); sprites leave it
            // at its default. The 0.45 cap keeps the outline short of the 0.5 that spans the whole
            // spread.
            out.Quad(p, uv, DrawList::Pack(c), pass == 0 ? 2.0f : 1.0f, std::min(param, 0.45f));
        }
    }
}

}  // namespace Platform
