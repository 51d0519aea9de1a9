/*
 * Turns a sprite, or the atlas's white one, into quads or triangles over the element's rectangle.
 * BuildMesh() first fits the rectangle to the picture's aspect if asked, then drops out early when
 * the colour is fully transparent, and otherwise takes one path: nine slices, one whole quad, a
 * cropped quad or a radial fan. Geometry is worked out in the element's local space and goes
 * through ToWorld() only as it is emitted, so the texture coordinates can be derived from local
 * positions.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Image::Register(TypeRegistry& r) {
    r.AddComponent<Image>("Image")
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .EnumField(
            "imageType", &Image::type,
            {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}})
        .EnumField("fillMethod", &Image::fillMethod,
                   {{"Horizontal", FillMethod::Horizontal},
                    {"Vertical", FillMethod::Vertical},
                    {"Radial360", FillMethod::Radial360}})
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("borderScale", &Image::borderScale)
        .Operation("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float f) {
    // The registered fillAmount field can be written without this clamp, so BuildMesh() clamps
    // again.
    fillAmount = MathUtil::Clamp01(f);
}

const Sprite& Image::ResolvedSprite() const {
    const SpriteAtlas& atlas = SpriteAtlas::Get();
    // A name the atlas does not know falls back to the white sprite just as an empty one does, so
    // there is always a sprite to draw.
    const Sprite* s = sprite.empty() ? nullptr : atlas.Find(sprite);
    return s ? *s : atlas.White();
}

void Image::BuildMesh(DrawList& out, const UiNode& node) {
    const Sprite& s = ResolvedSprite();
    UiRect r = LocalRect();
    if (preserveAspect && r.height > 0 && r.width > 0) {
        float a = s.Aspect();
        // The longer side shrinks and the picture stays centred: a 200 by 100 rectangle with
        // aspect 1 becomes 100 wide and moves right by 50.
        if (r.width / r.height > a) {
            float w = r.height * a;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / a;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    uint32_t col = DrawList::Pack(DrawColor(node));
    if ((col >> 24) == 0) return;
    auto uvAt = [&](float lx, float ly) {
        // Maps a local point to the same fraction of the sprite's texture area; a side of zero
        // length maps to its start instead of dividing by zero.
        float fx = r.width > 0 ? (lx - r.x) / r.width : 0, fy = r.height > 0 ? (ly - r.y) / r.height : 0;
        return Vector2{s.u0 + (s.u1 - s.u0) * fx, s.v0 + (s.v1 - s.v0) * fy};
    };
    auto quad = [&](float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1) {
        // Corners run lower-left, upper-left, upper-right, lower-right, and the texture
        // coordinates below must keep that order.
        Vector3 p[4] = {ToWorld({x0, y0}), ToWorld({x0, y1}), ToWorld({x1, y1}), ToWorld({x1, y0})};
        Vector2 uv[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
        out.Quad(p, uv, col);
    };

    if (type == ImageType::Sliced && s.border > 0) {
        // The texture span counts as width - 1 steps, so a border of 8 on a sprite 33 wide covers
        // a quarter of it. The max avoids dividing by zero for a sprite one texel wide.
        float texel = (s.u1 - s.u0) / static_cast<float>(std::max(1, s.width - 1));
        float bu = static_cast<float>(s.border) * texel, bv = static_cast<float>(s.border) * (s.v1 - s.v0) /
                                                              static_cast<float>(std::max(1, s.height - 1));
        float b = static_cast<float>(s.border) * borderScale;
        // Opposite borders may not overlap, so each gets at most half the side. With b = 16 and a
        // width of 20, bx is 10 and the texture border is cut to 10/16 as well, which crops the
        // corner rather than squeezing it. The middle column then has no width and the loop skips
        // it.
        float bx = std::min(b, r.width * 0.5f), by = std::min(b, r.height * 0.5f);
        float xs[4] = {r.x, r.x + bx, r.x + r.width - bx, r.x + r.width};
        float ys[4] = {r.y, r.y + by, r.y + r.height - by, r.y + r.height};
        float us[4] = {s.u0, s.u0 + bu * (b > 0 ? bx / b : 0), s.u1 - bu * (b > 0 ? bx / b : 0), s.u1};
        float vs[4] = {s.v0, s.v0 + bv * (b > 0 ? by / b : 0), s.v1 - bv * (b > 0 ? by / b : 0), s.v1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    quad(xs[i], ys[j], xs[i + 1], ys[j + 1], {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        return;
    }
    // Also takes a Sliced image whose sprite has no border.
    if (type != ImageType::Filled || fillAmount >= 1.0f) {
        quad(r.x, r.y, r.x + r.width, r.y + r.height, {s.u0, s.v0}, {s.u1, s.v1});
        return;
    }
    float f = MathUtil::Clamp01(fillAmount);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        float x0 = r.x, x1 = r.x + r.width;
        // The picture is cropped, not squeezed: from -50 to 50 with f = 0.25 and origin 1, the
        // quad runs from 25 to 50 and shows the last quarter of the texture.
        if (fillOrigin == 1)
            x0 = x1 - r.width * f;
        else
            x1 = x0 + r.width * f;
        quad(x0, r.y, x1, r.y + r.height, uvAt(x0, r.y), uvAt(x1, r.y + r.height));
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        float y0 = r.y, y1 = r.y + r.height;
        if (fillOrigin == 1)
            y0 = y1 - r.height * f;
        else
            y1 = y0 + r.height * f;
        quad(r.x, y0, r.x + r.width, y1, uvAt(r.x, y0), uvAt(r.x + r.width, y1));
        return;
    }
    // Radial: a fan from the centre to points on the rectangle's edge.
    Vector2 c = r.Center();
    // Angles run counter-clockwise from the right with y up, hence the negative sweep for
    // clockwise. Origins outside 0..3 are clamped to keep the index in range.
    float start = (std::array<float, 4>{-90.0f, 0.0f, 90.0f,
                                        180.0f})[static_cast<size_t>(std::clamp(fillOrigin, 0, 3))];
    float sweep = 360.0f * f * (fillClockwise ? -1.0f : 1.0f);
    // Each step covers at most 6 degrees: a quarter fill makes 15 triangles, and a tiny one still
    // makes 2.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 6.0f)));
    auto edge = [&](float deg) {
        float a = deg * MathUtil::Deg2Rad;
        float dx = std::cos(a), dy = std::sin(a);
        float hx = r.width * 0.5f, hy = r.height * 0.5f;
        // The ray stops at whichever side it meets first. In a 200 by 100 rectangle at 45 degrees,
        // the top is reached at about 70.7 and the right side at 141.4, giving the point (50, 50)
        // from the centre. The 1e9 stands in for a side the ray runs parallel to.
        float t = std::min(std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e9f,
                           std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e9f);
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    Vector2 prev = edge(start);
    for (int i = 1; i <= steps; ++i) {
        Vector2 next = edge(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
        out.Triangle(ToWorld(c), ToWorld(prev), ToWorld(next), uvAt(c.x, c.y), uvAt(prev.x, prev.y),
                     uvAt(next.x, next.y), col);
        prev = next;
    }
}

}  // namespace Platform
