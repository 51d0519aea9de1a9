#include "platform/render/JoystickDrawing.h"

#include "platform/input/OnScreenJoystick.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/UiMesh.h"

namespace Platform {

namespace {

// A square quad centred on `centre`; `halfSide` in pixels.
void Square(UiMesh& out, const Sprite& s, Vector2 centre, float halfSide, Color c) {
    Vector3 p[4] = {{centre.x - halfSide, centre.y - halfSide, 0},
                    {centre.x - halfSide, centre.y + halfSide, 0},
                    {centre.x + halfSide, centre.y + halfSide, 0},
                    {centre.x + halfSide, centre.y - halfSide, 0}};
    Vector2 uv[4] = {{s.u0, s.v0}, {s.u0, s.v1}, {s.u1, s.v1}, {s.u1, s.v0}};
    out.Quad(p, uv, UiMesh::Pack(c));
}

// How far each shape reaches across its sprite: the disc's edge lies at 0.49 of the picture's
// side from its centre, the ring's outer edge at 0.48.
constexpr float kCircleReach = 0.49f;
constexpr float kRingReach = 0.48f;

}  // namespace

void JoystickDrawing::BuildAll(UiMesh& out) {
    for (const OnScreenJoystick* j : OnScreenJoystick::Enabled())
        if (j->IsVisible()) Build(*j, out);
}

void JoystickDrawing::Build(const OnScreenJoystick& j, UiMesh& out) {
    const SpriteAtlas& atlas = SpriteAtlas::Get();
    const float base = j.BaseRadiusPixels(), knob = j.KnobRadiusPixels();
    if (base <= 0.0f) return;
    const Vector2 centre = j.CentrePixels();
    const Vector2 knobCentre = centre + j.KnobOffsetPixels();
    out.SetClip(false);
    Square(out, *atlas.Find("Circle"), centre, base / (2 * kCircleReach), j.baseColor);
    Square(out, *atlas.Find("Ring"), centre, base / (2 * kRingReach), j.rimColor);
    if (knob <= 0.0f) return;
    // The shadow sits a little below the knob, as if it floated over the base.
    Square(out, *atlas.Find("SoftCircle"), knobCentre - Vector2(0, knob * 0.12f), knob * 1.25f,
           j.knobShadowColor);
    Square(out, *atlas.Find("Circle"), knobCentre, knob / (2 * kCircleReach),
           j.IsPressed() ? j.pressedKnobColor : j.knobColor);
}

}  // namespace Platform
