/*
 * Turns shadows, lines and particles into textured quads for one camera. Build takes the camera's
 * axes and position once, then adds flat shadow quads, line ribbons and camera-facing particles in
 * that order. Last, each source adds its own world content to the alpha list. Particle systems
 * that a source draws itself are left out here, so they don't appear twice.
 */
#include "platform/render/WorldSprites.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawListSource.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/WaterSurface.h"

namespace Platform {

namespace {

bool DrawnBySource(const std::vector<DrawListSource*>& sources, const Component& c) {
    for (const DrawListSource* source : sources)
        if (source->DrawsInside(c)) return true;
    return false;
}

}  // namespace

void WorldSprites::Build(const Camera& camera, const std::vector<DrawListSource*>& sources, DrawList& plain,
                         DrawList& alpha, DrawList& additive) {
    const SpriteAtlas& atlas = SpriteAtlas::Get();
    const Transform* ct = camera.GetTransform();
    Vector3 right = ct->Right(), up = ct->Up(), cp = ct->Position();
    // Round shadows on the water under floating things.
    const Light* light = Light::Main();
    const Sprite* shadow = light && !light->shadowSprite.empty() ? atlas.Find(light->shadowSprite) : nullptr;
    // Shadows need both an enabled water surface and a main light whose shadow sprite is in the
    // atlas; otherwise the whole pass is skipped.
    if (WaterSurface* water = WaterSurface::Main(); water && shadow) {
        float strength = light->shadowStrength;
        const Sprite& soft = *shadow;
        // This is the rest level, not HeightAt, so the quads stay flat while the waves move.
        float level = water->GetTransform()->Position().y + 0.04f;
        // Pixels covered by one world unit at distance 1. With a 1080-pixel screen and a 60 degree
        // field of view it is about 935, so a radius of 1 at distance 30 covers about 31 pixels
        // and gets no shadow.
        const float pixelsPerUnitAtOne =
            static_cast<float>(Screen::Height()) * 0.5f /
            std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * MathUtil::Deg2Rad * 0.5f);
        for (MeshRenderer* r : MeshRenderer::Enabled()) {
            if (!r->castShadow || !r->IsVisible()) continue;
            Bounds b = r->WorldBounds();
            // Shadows are blended quads, and hundreds of fish fill the screen with them: the
            // soft disc is kept to the size where its edge still shows (0.95 of the bounds), and
            // things drawn small enough for their light variant go without one.
            const float dist = std::max(Vector3::Distance(b.center, cp), 0.01f);
            if (b.extents.Magnitude() / dist * pixelsPerUnitAtOne < kLowDetailPixels) continue;
            float radius = std::max(b.extents.x, b.extents.z) * 0.95f;
            if (radius > 8.0f || b.Min().y > level + 6.0f || b.Max().y < level) continue;
            // Fades with the height of the mesh's underside: 3 units above the level gives half
            // strength, and at or below it full strength.
            float a = strength * MathUtil::Clamp01(1.0f - (b.Min().y - level) / 6.0f);
            Vector3 c{b.center.x, level, b.center.z};
            Vector3 p[4] = {c + Vector3(-radius, 0, -radius), c + Vector3(-radius, 0, radius),
                            c + Vector3(radius, 0, radius), c + Vector3(radius, 0, -radius)};
            Vector2 uv[4] = {{soft.u0, soft.v0}, {soft.u0, soft.v1}, {soft.u1, soft.v1}, {soft.u1, soft.v0}};
            plain.Quad(p, uv, DrawList::Pack(Color(0.02f, 0.12f, 0.25f, a)));
        }
    }
    const Sprite& white = atlas.White();
    for (LineRenderer* l : LineRenderer::Enabled()) {
        auto pts = l->WorldPoints();
        uint32_t col = DrawList::Pack(l->color);
        // Written as i + 1 so that an empty point list doesn't wrap the unsigned size.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vector3 a = pts[i], b = pts[i + 1];
            Vector3 d = b - a;
            // Perpendicular to both the segment and the view towards its middle, so the ribbon
            // faces the camera. It is zero for a segment without length or one pointing straight
            // at the camera, which is skipped.
            Vector3 side = Vector3::Cross(d, (a + b) * 0.5f - cp).Normalized() * (l->width * 0.5f);
            if (side.SqrMagnitude() == 0) continue;
            Vector3 p[4] = {a - side, b - side, b + side, a + side};
            Vector2 uv[4] = {
                {white.u0, white.v0}, {white.u0, white.v1}, {white.u1, white.v1}, {white.u1, white.v0}};
            plain.Quad(p, uv, col);
        }
    }
    for (ParticleSystem* ps : ParticleSystem::Enabled()) {
        if (ps->ParticleCount() == 0 || DrawnBySource(sources, *ps)) continue;
        const Sprite* s = atlas.Find(ps->sprite);
        if (!s) s = &white;
        DrawList& target = ps->additive ? additive : plain;
        for (const auto& p : ps->Particles()) {
            // A particle with no lifetime counts as fully aged, which avoids dividing by zero.
            float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
            Color c = Color::Lerp(ps->startColor, ps->endColor, t);
            // Half the edge length: size 2 with endSizeScale 0.5 gives 1 at birth and 0.5 at the
            // end.
            float h = p.size * (1 + (ps->endSizeScale - 1) * t) * 0.5f;
            float sn = std::sin(p.spin * MathUtil::Deg2Rad), cs = std::cos(p.spin * MathUtil::Deg2Rad);
            // The camera's right and up axes turned by the spin, so the quad rotates within the
            // view plane.
            Vector3 rx = (right * cs + up * sn) * h, ry = (up * cs - right * sn) * h;
            Vector3 q[4] = {p.position - rx - ry, p.position - rx + ry, p.position + rx + ry,
                            p.position + rx - ry};
            Vector2 uv[4] = {{s->u0, s->v0}, {s->u0, s->v1}, {s->u1, s->v1}, {s->u1, s->v0}};
            target.Quad(q, uv, DrawList::Pack(c));
        }
    }
    // The interface's world lists (canvases and labels) over the scene's sprites.
    for (DrawListSource* source : sources) source->BuildWorld(camera, alpha);
}

}  // namespace Platform
