/*
 * Draws each interface picture from formulas and packs the results into one RGBA sheet. A shader
 * maps a point of the unit square to a colour; the local lambda in Draw samples it over a pixel
 * grid, writes the averages at the pen position, records the entry and moves the pen on. Soft
 * edges come from signed distances turned into alpha, hard yes-or-no shapes rely on the
 * supersampling alone. The pen, the row height and the sheet are shared by successive calls, so
 * the order of the calls decides where each picture lies.
 */
#include "SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Color.h"
#include "platform/core/MathUtil.h"

namespace Corvale::Brinholt {

using Platform::Color;
using Platform::MathUtil;

namespace {

using Shader = std::function<Color(float x, float y)>;  // x, y in 0..1 of the picture, y up

// Negative d is inside. Alpha falls over one pixel centred on the edge: d = -0.5 gives 1, 0 gives
// 0.5, 0.5 gives 0. Shapes measured in units of the picture must be scaled to pixels first, hence
// the factors of 96 below.
float Coverage(float d) {
    return MathUtil::Clamp01(0.5f - d);
}  // d: signed distance in pixels

// The box spans 0..w by 0..h. q is measured from an inner box shrunk by r: beyond its corner the
// straight-line distance counts, inside it the nearer side does, and subtracting r moves the edge
// back out. The centre of a 64 x 64 box with r = 22 gives -10 - 22 = -32.
float RoundedBoxDist(float px, float py, float w, float h, float r) {
    float qx = std::fabs(px - w * 0.5f) - (w * 0.5f - r), qy = std::fabs(py - h * 0.5f) - (h * 0.5f - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Colours here are not premultiplied, so the blended sum is divided by the resulting alpha. The
// early return avoids dividing by zero where both layers are clear.
Color Over(Color dst, Color src, float a) {
    a *= src.a;
    float outA = a + dst.a * (1 - a);
    if (outA <= 1e-6f) return Color(0, 0, 0, 0);
    return Color((src.r * a + dst.r * dst.a * (1 - a)) / outA, (src.g * a + dst.g * dst.a * (1 - a)) / outA,
                 (src.b * a + dst.b * dst.a * (1 - a)) / outA, outA);
}

// Point-in-polygon by crossings, for stars and arrows.
bool Inside(const std::vector<std::pair<float, float>>& poly, float x, float y) {
    bool in = false;
    // j trails i by one and starts at the last vertex, which closes the outline without repeating
    // its first point.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        auto [xi, yi] = poly[i];
        auto [xj, yj] = poly[j];
        // The first test also guards the division, since it fails for a horizontal edge. Comparing
        // both ends with the same strict > counts a vertex shared by two edges consistently.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Tips at r0 and notches at r1 alternate, pi / points apart: five points give ten vertices 36
// degrees apart. With y up, a rot of pi / 2 puts the first tip at the top.
std::vector<std::pair<float, float>> StarPoly(float cx, float cy, float r0, float r1, int points, float rot) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < points * 2; ++i) {
        float a = rot + static_cast<float>(i) * MathUtil::Pi / static_cast<float>(points);
        float r = i % 2 ? r1 : r0;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

Color Hex(uint32_t rgb) {
    return Color(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f);
}

// Flags are drawn in a 3:2 area with a thin darker edge and rounded corners.
Shader Flag(std::function<Color(float x, float y)> body) {
    // body is captured by value because the returned shader runs after this function's parameter
    // is gone.
    return [body](float x, float y) {
        // The distance is in pixels of a 48 x 32 picture, so these numbers must match fw and fh in
        // Draw.
        float d = RoundedBoxDist(x * 48, y * 32, 48, 32, 4);
        if (d > 0.5f) return Color(0, 0, 0, 0);
        Color c = body(x, y);
        if (d > -1.6f) c = Color(c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1);
        // Alpha is replaced by the coverage, so whatever alpha the body returned has no effect.
        c.a = Coverage(d);
        return c;
    };
}

}  // namespace

SpriteSheet SpriteArt::Draw() {
    SpriteSheet sheet;
    sheet.width = kWidth;
    std::vector<uint8_t>& pixels = sheet.pixels;
    const int width = kWidth;
    // Drawn into a square of the full width, then cut to the rows in use.
    pixels.assign(static_cast<size_t>(width * width * 4), 0);
    int penX = 2, penY = 2, rowH = 0;
    auto add = [&](const std::string& set, const std::string& name, int w, int h, int border,
                   const Shader& shade) {
        // Starts a new row when the picture and its 2-pixel gap don't fit. After Sparkle penX is
        // 472, so Coin (472 + 96 + 2 = 570) goes to x = 2, y = 2 + 96 + 2 = 100.
        if (penX + w + 2 > width) {
            penX = 2;
            penY += rowH + 2;
            rowH = 0;
        }
        const int ss = 4;  // supersampling per axis
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int sy = 0; sy < ss; ++sy)
                    for (int sx = 0; sx < ss; ++sx) {
                        // Samples sit at the centres of the sub-cells, so x and y stay strictly
                        // between 0 and 1; in an 8-pixel picture the first is 0.125 / 8.
                        float fx = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / ss) /
                                   static_cast<float>(w);
                        float fy = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / ss) /
                                   static_cast<float>(h);
                        Color c = shade(fx, fy);
                        // Colour is weighted by alpha, so clear samples, which are often black,
                        // don't darken the edges.
                        r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                    }
                size_t i = static_cast<size_t>(((penY + y) * width + penX + x) * 4);
                // Undoes the alpha weighting; a fully clear pixel stays black with zero alpha.
                float inv = a > 0 ? 1.0f / a : 0.0f;
                pixels[i + 0] = static_cast<uint8_t>(std::lround(MathUtil::Clamp01(r * inv) * 255));
                pixels[i + 1] = static_cast<uint8_t>(std::lround(MathUtil::Clamp01(g * inv) * 255));
                pixels[i + 2] = static_cast<uint8_t>(std::lround(MathUtil::Clamp01(b * inv) * 255));
                // Alpha is averaged over all 16 samples, clear ones included: 4 opaque samples
                // give 0.25.
                pixels[i + 3] = static_cast<uint8_t>(std::lround(MathUtil::Clamp01(a / (ss * ss)) * 255));
            }
        // Reach starts at 1. Circle and Ring correct theirs through back(), which has to come
        // straight after their own add.
        sheet.sprites.push_back({name, set, penX, penY, w, h, border, 1.0f});
        penX += w + 2;
        rowH = std::max(rowH, h);
    };

    const Color white = Color::White();
    add("Shapes", "White", 8, 8, 0, [&](float, float) { return white; });
    // The 24-pixel margin exceeds the radius of 22, so the curved corners stay out of the part
    // that stretches, the middle 16 pixels.
    add("Shapes", "RoundedRect", 64, 64, 24, [&](float x, float y) {
        Color c = white;
        c.a = Coverage(RoundedBoxDist(x * 64, y * 64, 64, 64, 22));
        return c;
    });
    add("Shapes", "Pill", 64, 64, 31, [&](float x, float y) {
        Color c = white;
        c.a = Coverage(RoundedBoxDist(x * 64, y * 64, 64, 64, 31.5f));
        return c;
    });
    add("Shapes", "Circle", 96, 96, 0, [&](float x, float y) {
        Color c = white;
        c.a = Coverage((std::hypot(x - 0.5f, y - 0.5f) - 0.49f) * 96);
        return c;
    });
    sheet.sprites.back().reach = 0.98f;  // the disc's edge lies 0.49 of the side from its centre
    add("Shapes", "SoftCircle", 64, 64, 0, [&](float x, float y) {
        float d = std::hypot(x - 0.5f, y - 0.5f) * 2;
        Color c = white;
        c.a = MathUtil::Clamp01(1 - d);
        // Smoothstep removes the crease at the centre and at the rim: 0.25 becomes about 0.16, 0.5
        // stays 0.5.
        c.a = c.a * c.a * (3 - 2 * c.a);
        return c;
    });
    add("Shapes", "Ring", 96, 96, 0, [&](float x, float y) {
        float d = std::fabs(std::hypot(x - 0.5f, y - 0.5f) - 0.42f) - 0.06f;
        Color c = white;
        c.a = Coverage(d * 96);
        return c;
    });
    sheet.sprites.back().reach = 0.96f;  // the ring's outer edge: 0.42 + 0.06 of the side
    add("Shapes", "Sparkle", 64, 64, 0, [&](float x, float y) {
        float dx = std::fabs(x - 0.5f) * 2, dy = std::fabs(y - 0.5f) * 2;
        // Square roots bend the sides inwards, giving four thin points along the axes; on the
        // diagonal the shape already ends at dx = dy = 0.25.
        float v = std::max(0.0f, 1 - (std::sqrt(dx) + std::sqrt(dy)));
        Color c = white;
        c.a = MathUtil::Clamp01(v * 2.5f);
        return c;
    });
    add("Icons", "Coin", 96, 96, 0, [&](float x, float y) {
        float r = std::hypot(x - 0.5f, y - 0.5f);
        Color c(0, 0, 0, 0);
        c = Over(c, Hex(0xC9851A), Coverage((r - 0.49f) * 96));
        // This disc sits 0.02 above the rim's centre, so the dark rim shows 0.07 wide at the
        // bottom and 0.03 at the top.
        c = Over(c, Hex(0xFFC93A), Coverage((std::hypot(x - 0.5f, y - 0.52f) - 0.44f) * 96));
        c = Over(c, Hex(0xF2A922), Coverage((std::fabs(r - 0.33f) - 0.035f) * 96));
        // A star embossed in the middle, and a highlight.
        auto star = StarPoly(0.5f, 0.5f, 0.2f, 0.09f, 5, MathUtil::Pi / 2);
        if (Inside(star, x, y)) c = Over(c, Hex(0xFFE27A), 1);
        c = Over(c, Color(1, 1, 1, 0.45f), Coverage((std::hypot(x - 0.35f, y - 0.72f) - 0.07f) * 96));
        return c;
    });
    add("Icons", "Star", 96, 96, 0, [&](float x, float y) {
        auto outer = StarPoly(0.5f, 0.47f, 0.49f, 0.22f, 5, MathUtil::Pi / 2);
        auto inner = StarPoly(0.5f, 0.47f, 0.38f, 0.17f, 5, MathUtil::Pi / 2);
        Color c(0, 0, 0, 0);
        if (Inside(outer, x, y)) c = Hex(0xE89A10);
        if (Inside(inner, x, y)) c = Hex(0xFFD43B);
        return c;
    });
    add("Icons", "Heart", 96, 96, 0, [&](float x, float y) {
        float px = (x - 0.5f) * 2.4f, py = (y - 0.45f) * 2.4f;
        // The heart is where (x² + y² - 1)³ - x²y³ is at most zero. The whole exponent keeps pow
        // defined for the negative base inside the unit circle.
        float v = std::pow(px * px + py * py - 1, 3.0f) - px * px * py * py * py;
        Color c = Hex(0xF0475A);
        c.a = v <= 0 ? 1.0f : 0.0f;
        return c;
    });
    add("Icons", "Fish", 96, 64, 0, [&](float x, float y) {
        float ex = (x - 0.42f) / 0.33f, ey = (y - 0.5f) / 0.3f;
        bool body = ex * ex + ey * ey <= 1;
        // The tail is a wedge that widens with x. Later colours replace earlier ones, so belly and
        // eye must follow the body.
        bool tail = x > 0.7f && x < 0.97f && std::fabs(y - 0.5f) < (x - 0.7f) * 1.3f;
        Color c(0, 0, 0, 0);
        if (body || tail) c = Hex(0x3FA9F5);
        if (body && y < 0.45f) c = Hex(0x8FD3FF);
        if (std::hypot((x - 0.25f) * 1.5f, y - 0.58f) < 0.07f) c = Hex(0x1B2A41);
        return c;
    });
    add("Icons", "Arrow", 96, 64, 0, [&](float x, float y) {
        // Points along +x.
        std::vector<std::pair<float, float>> p = {{0.05f, 0.38f}, {0.55f, 0.38f}, {0.55f, 0.12f},
                                                  {0.97f, 0.5f},  {0.55f, 0.88f}, {0.55f, 0.62f},
                                                  {0.05f, 0.62f}};
        Color c = white;
        c.a = Inside(p, x, y) ? 1.0f : 0.0f;
        return c;
    });
    add("Icons", "Gear", 96, 96, 0, [&](float x, float y) {
        float dx = x - 0.5f, dy = y - 0.5f;
        float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        // cos(8a) peaks eight times a turn, giving eight teeth of radius 0.48 with gaps at 0.38.
        float teeth = std::cos(a * 8) > 0.2f ? 0.48f : 0.38f;
        Color c = white;
        c.a = (r < teeth && r > 0.15f) ? 1.0f : 0.0f;
        return c;
    });
    add("Icons", "Check", 96, 96, 0, [&](float x, float y) {
        // Distance to a segment: t is the projection onto it, clamped so that points past an end
        // measure to that end, which rounds the strokes.
        auto seg = [](float px, float py, float ax, float ay, float bx, float by) {
            float vx = bx - ax, vy = by - ay;
            float t = MathUtil::Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
            return std::hypot(px - ax - vx * t, py - ay - vy * t);
        };
        float d = std::min(seg(x, y, 0.15f, 0.5f, 0.4f, 0.22f), seg(x, y, 0.4f, 0.22f, 0.86f, 0.8f)) - 0.08f;
        Color c = white;
        c.a = Coverage(d * 96);
        return c;
    });
    add("Icons", "Anchor", 96, 96, 0, [&](float x, float y) {
        float d = 1e9f;
        // Parts are joined by min. Adding 1 outside the shaft's height pushes the distance far
        // beyond any coverage.
        d = std::min(d, std::fabs(x - 0.5f) - 0.05f + (y > 0.12f && y < 0.8f ? 0 : 1));
        d = std::min(d, std::fabs(std::hypot(x - 0.5f, y - 0.86f) - 0.08f) - 0.035f);
        // max intersects the ring with the half-plane below y = 0.42, leaving only the lower arc.
        d = std::min(d, std::max(std::fabs(std::hypot(x - 0.5f, y - 0.5f) - 0.36f) - 0.05f, y - 0.42f));
        d = std::min(d, std::max(std::fabs(y - 0.66f) - 0.04f, std::fabs(x - 0.5f) - 0.2f));
        Color c = white;
        c.a = Coverage(d * 96);
        return c;
    });

    // Flags, 48 x 32, pictures of the countries' flags simplified to their main shapes.
    const int fw = 48, fh = 32;
    add("Flags", "BL", fw, fh, 0, Flag([](float, float) { return Hex(0xE9EEF3); }));
    add("Flags", "AR", fw, fh, 0, Flag([](float x, float y) {
            if (std::hypot((x - 0.5f) * 1.5f, y - 0.5f) < 0.11f) return Hex(0xF6B40E);
            return std::fabs(y - 0.5f) < 1.0f / 6 ? Hex(0xFFFFFF) : Hex(0x74ACDF);
        }));
    add("Flags", "BR", fw, fh, 0, Flag([](float x, float y) {
            // Scaling x by 1.5 makes horizontal and vertical units equal in the 3:2 area, so discs
            // come out round; other flags do the same. The disc is tested before the rhombus that
            // surrounds it.
            float dx = std::fabs(x - 0.5f) * 1.5f, dy = std::fabs(y - 0.5f);
            if (std::hypot((x - 0.5f) * 1.5f, y - 0.5f) < 0.2f) return Hex(0x002776);
            if (dx + dy < 0.42f) return Hex(0xFFDF00);
            return Hex(0x009C3B);
        }));
    add("Flags", "CN", fw, fh, 0, Flag([](float x, float y) {
            auto star = StarPoly(0.18f, 0.72f, 0.14f, 0.055f, 5, MathUtil::Pi / 2);
            // Narrows the star about its own centre, since the 3:2 area would otherwise stretch it
            // sideways.
            for (auto& p : star) p.first = 0.18f + (p.first - 0.18f) / 1.5f;
            if (Inside(star, x, y)) return Hex(0xFFDE00);
            return Hex(0xDE2910);
        }));
    add("Flags", "EN", fw, fh, 0, Flag([](float x, float y) {
            if (std::fabs(x - 0.5f) < 0.09f || std::fabs(y - 0.5f) < 0.13f) return Hex(0xCE1124);
            return Hex(0xFFFFFF);
        }));
    add("Flags", "IT", fw, fh, 0, Flag([](float x, float) {
            return x < 1.0f / 3 ? Hex(0x009246) : x < 2.0f / 3 ? Hex(0xFFFFFF) : Hex(0xCE2B37);
        }));
    add("Flags", "JP", fw, fh, 0, Flag([](float x, float y) {
            return std::hypot((x - 0.5f) * 1.5f, y - 0.5f) < 0.3f ? Hex(0xBC002D) : Hex(0xFFFFFF);
        }));
    add("Flags", "PT", fw, fh, 0, Flag([](float x, float y) {
            if (std::hypot((x - 0.4f) * 1.5f, y - 0.5f) < 0.2f) return Hex(0xFFE000);
            return x < 0.4f ? Hex(0x006600) : Hex(0xFF0000);
        }));
    add("Flags", "RU", fw, fh, 0, Flag([](float, float y) {
            return y > 2.0f / 3 ? Hex(0xFFFFFF) : y > 1.0f / 3 ? Hex(0x0039A6) : Hex(0xD52B1E);
        }));
    add("Flags", "SP", fw, fh, 0,
        Flag([](float, float y) { return std::fabs(y - 0.5f) < 0.25f ? Hex(0xF1BF00) : Hex(0xAA151B); }));
    add("Flags", "US", fw, fh, 0, Flag([](float x, float y) {
            if (x < 0.4f && y > 0.46f) {
                // Divides the canton into 6 x 5 cells with a dot in the centre of each: x = 0.1
                // gives gx = 1.5, the middle of the second column.
                float gx = x / 0.4f * 6, gy = (y - 0.46f) / 0.54f * 5;
                float fx = gx - std::floor(gx) - 0.5f, fy = gy - std::floor(gy) - 0.5f;
                return std::hypot(fx, fy) < 0.22f ? Hex(0xFFFFFF) : Hex(0x3C3B6E);
            }
            // Stripes count from 0 at the bottom to 12 at the top; even ones are red, so both
            // outer stripes are.
            int stripe = static_cast<int>(y * 13);
            return stripe % 2 ? Hex(0xFFFFFF) : Hex(0xB22234);
        }));
    // The height is the smallest power of two that holds the last row and its gap. Pictures must
    // fit in the square allocated at the start, as they are written before this point; the last
    // row now starts at 296, so 330 rows round up to 512.
    int height = 1;
    while (height < penY + rowH + 2) height *= 2;
    sheet.height = height;
    // Rows are stored one after another from the bottom, so a shorter height cuts off just the
    // unused top.
    pixels.resize(static_cast<size_t>(width * height * 4));
    return sheet;
}

}  // namespace Corvale::Brinholt
