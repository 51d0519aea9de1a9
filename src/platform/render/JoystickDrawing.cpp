#include "platform/render/JoystickDrawing.h"

#include "platform/input/OnScreenJoystick.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteAtlas.h"

namespace Platform {

namespace {

// A square quad centred on `centre`; `halfSide` in pixels.
void Square(DrawList& out, const Sprite& s, Vector2 centre, float halfSide, Color c) {
    Vector3 p[4] = {{centre.x - halfSide, centre.y - halfSide, 0},
                    {centre.x - halfSide, centre.y + halfSide, 0},
                    {centre.x + halfSide, centre.y + halfSide, 0},
                    {centre.x + halfSide, centre.y - halfSide, 0}};
    Vector2 uv[4] = {{s.u0, s.v0}, {s.u0, s.v1}, {s.u1, s.v1}, {s.u1, s.v0}};
    out.Quad(p, uv, DrawList::Pack(c));
}

// A part drawn with its authored picture so that the picture's shape spans `radius`; nothing when
// the part has no picture or the sheet lacks it.
void Part(DrawList& out, const std::string& sprite, Vector2 centre, float radius, Color c) {
    if (sprite.empty()) return;
    const Sprite* s = SpriteAtlas::Get().Find(sprite);
    if (!s || s->reach <= 0.0f) return;
    Square(out, *s, centre, radius / s->reach, c);
}

}  // namespace

void JoystickDrawing::BuildAll(DrawList& out) {
    for (const OnScreenJoystick* j : OnScreenJoystick::Enabled())
        if (j->IsVisible()) Build(*j, out);
}

void JoystickDrawing::Build(const OnScreenJoystick& j, DrawList& out) {
    const float base = j.BaseRadiusPixels(), knob = j.KnobRadiusPixels();
    if (base <= 0.0f) return;
    const Vector2 centre = j.CentrePixels();
    const Vector2 knobCentre = centre + j.KnobOffsetPixels();
    out.SetClip(false);
    Part(out, j.baseSprite, centre, base, j.baseColor);
    Part(out, j.rimSprite, centre, base, j.rimColor);
    if (knob <= 0.0f) return;
    // The shadow sits a little below the knob, as if it floated over the base, and spreads wider
    // than it.
    Part(out, j.knobShadowSprite, knobCentre - Vector2(0, knob * 0.12f), knob * 1.25f, j.knobShadowColor);
    Part(out, j.knobSprite, knobCentre, knob, j.IsPressed() ? j.pressedKnobColor : j.knobColor);
}

}  // namespace Platform
