/*
 * Appends solid shapes to one mesh, passing their points through the transform on top of a stack.
 * Flat shapes are made of calls to Triangle, which turns each face away from a given inside point,
 * so their corner order need not follow a winding. The smooth bands of Cylinder and Sphere share
 * vertices instead, and are turned as a whole after one of their triangles has been tested. As
 * shapes add to what is already there, indices are offset by the vertex count at the start of each
 * shape.
 */
#include "platform/render/MeshBuilder.h"

#include <cmath>

#include "platform/core/MathUtil.h"

namespace Platform {

namespace {
Vector3 Cross(Vector3 a, Vector3 b) {
    return Vector3::Cross(a, b);
}
// Mixes the seed and index into a repeatable value from 0 to 1, so the same seed gives the same
// shape again. The unsigned arithmetic wraps by design of the type, and only the low 16 bits are
// used.
float Hash(unsigned seed, int i) {
    unsigned x = seed * 747796405u + static_cast<unsigned>(i) * 2891336453u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return static_cast<float>(x & 0xFFFF) / 65535.0f;
}
}  // namespace

void MeshBuilder::Push(Vector3 p, Quaternion r, Vector3 s) {
    // The new transform goes on the right, so it acts first, inside the space of the one below it.
    // Each Push needs its own Pop.
    stack_.push_back(Current() * Matrix4::TRS(p, r, s));
}
void MeshBuilder::Pop() {
    if (!stack_.empty()) stack_.pop_back();
}

uint32_t MeshBuilder::Vertex(Vector3 p, Vector3 n, Color c, Vector2 uv) {
    Matrix4 m = Current();
    mesh_.positions.push_back(m.TransformPoint(p));
    // A direction ignores the translation; scale can change its length, hence the normalising.
    mesh_.normals.push_back(m.TransformDirection(n).Normalized());
    mesh_.colors.push_back(c);
    mesh_.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

// Adds a face with three vertices of its own, so neighbouring faces keep separate normals and hard
// edges. `inside` is given in the same local space as the corners and should lie behind the face.
void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector3 inside) {
    Matrix4 m = Current();
    a = m.TransformPoint(a);
    b = m.TransformPoint(b);
    c = m.TransformPoint(c);
    // All four points are transformed before the facing test, so a mirroring scale on the stack
    // cannot leave the face inside out.
    inside = m.TransformPoint(inside);
    Vector3 n = Cross(b - a, c - a);
    // The cross product is twice the area long, so this drops faces with a cross product shorter
    // than 1e-7, such as a right triangle with both legs 0.0003. Several shapes rely on it where
    // their corners coincide.
    if (n.SqrMagnitude() < 1e-14f) return;  // degenerate
    Vector3 centroid = (a + b + c) / 3.0f;
    // A negative product means the normal points toward `inside`; swapping two corners reverses
    // the winding, and the normal must be negated to match.
    if (Vector3::Dot(n, centroid - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    n = n.Normalized();
    uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    for (Vector3 p : {a, b, c}) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(color);
        // The uv is a projection from above, taken from the transformed x and z.
        mesh_.uvs.push_back({p.x, p.z});
    }
    Index(base, base + 1, base + 2);
}

// The corners must go round the edge in order, either way, because the split runs along the
// diagonal a to c. Each half finds its own facing.
void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector3 inside) {
    Triangle(a, b, c, color, inside);
    Triangle(a, c, d, color, inside);
}

void MeshBuilder::Box(Vector3 c, Vector3 s, Color color) {
    Vector3 h = s * 0.5f;
    Vector3 p[8];
    // The bits of i choose the sides: bit 0 is x, bit 1 is y and bit 2 is z. Corner 5 is binary
    // 101, so it lies at +x, -y, +z. The faces below list such corners in order round their edge.
    for (int i = 0; i < 8; ++i)
        p[i] = c + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces) Quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], color, c);
}

// Builds a cylinder or cone standing on `base`, with radius r0 at the bottom and r1 at the top.
// Its caps are separate flat triangles in both modes, so the rim stays sharp even when the side is
// smooth.
void MeshBuilder::Cylinder(Vector3 base, float r0, float r1, float height, int seg, Color color, bool smooth,
                           bool caps) {
    Vector3 inside = base + Vector3(0, height * 0.5f, 0);
    auto ring = [&](int i, float r, float y) {
        float a = static_cast<float>(i) / static_cast<float>(seg) * 2.0f * MathUtil::Pi;
        return base + Vector3(std::cos(a) * r, y, std::sin(a) * r);
    };
    if (smooth) {
        // The side's normal leans up as the shape narrows: with r0 = 2, r1 = 1 and height 1 the
        // slope is 1, a tilt of 45 degrees.
        float slope = (r0 - r1) / (height > 1e-6f ? height : 1e-6f);
        uint32_t start = static_cast<uint32_t>(mesh_.positions.size());
        // One column more than `seg`: the last lies on the first but carries u = 1 instead of 0,
        // so the texture does not run backwards across the seam.
        for (int i = 0; i <= seg; ++i) {
            float a = static_cast<float>(i) / static_cast<float>(seg) * 2.0f * MathUtil::Pi;
            Vector3 n = Vector3(std::cos(a), slope, std::sin(a)).Normalized();
            float u = static_cast<float>(i) / static_cast<float>(seg);
            Vertex(ring(i, r0, 0), n, color, {u, 0});
            Vertex(ring(i, r1, height), n, color, {u, 1});
        }
        for (int i = 0; i < seg; ++i) {
            // Each column holds a bottom and a top vertex, so a and a + 1 are this column, a + 2
            // and a + 3 the next.
            uint32_t a = start + static_cast<uint32_t>(i) * 2;
            // outward winding: cross(b - a, c - a) must point away from the axis
            Index(a, a + 1, a + 2);
            Index(a + 1, a + 3, a + 2);
        }
        // Fix the winding of the smooth band against the axis (the index order above is one
        // guess; check the first triangle and flip the whole band if it faces inward).
        if (seg > 0) {
            // The band is the last seg * 6 indices, two triangles per segment. This must run
            // before the caps are added, or the count back from the end would start in the wrong
            // place.
            size_t first = mesh_.indices.size() - static_cast<size_t>(seg) * 6;
            Vector3 pa = mesh_.positions[mesh_.indices[first]],
                    pb = mesh_.positions[mesh_.indices[first + 1]],
                    pc = mesh_.positions[mesh_.indices[first + 2]];
            Vector3 n = Cross(pb - pa, pc - pa);
            // The stored positions are already transformed, so the centre has to be as well. A
            // mirroring transform is a case in which the band gets flipped.
            Vector3 centre = Current().TransformPoint(inside);
            if (Vector3::Dot(n, (pa + pb + pc) / 3.0f - centre) < 0)
                for (size_t k = first; k < mesh_.indices.size(); k += 3)
                    std::swap(mesh_.indices[k + 1], mesh_.indices[k + 2]);
        }
    } else {
        for (int i = 0; i < seg; ++i) {
            Vector3 a = ring(i, r0, 0), b = ring(i + 1, r0, 0), c = ring(i + 1, r1, height),
                    d = ring(i, r1, height);
            // At a pointed top c and d meet, so one triangle is enough. A zero r0 needs no case of
            // its own: the quad's first half has no area and Triangle drops it.
            if (r1 <= 1e-6f)
                Triangle(a, b, c, color, inside);
            else
                Quad(a, b, c, d, color, inside);
        }
    }
    if (caps) {
        for (int i = 0; i < seg; ++i) {
            if (r0 > 1e-6f) Triangle(base, ring(i, r0, 0), ring(i + 1, r0, 0), color, inside);
            if (r1 > 1e-6f)
                Triangle(base + Vector3(0, height, 0), ring(i, r1, height), ring(i + 1, r1, height), color,
                         inside);
        }
    }
}

// Builds an ellipsoid with one radius per axis in `r`. Rings are counted from the bottom pole to
// the top one, and `seg` divides each of them.
void MeshBuilder::Sphere(Vector3 c, Vector3 r, int rings, int seg, Color color, bool smooth) {
    auto point = [&](int ring, int s) {
        float v = static_cast<float>(ring) / static_cast<float>(rings) * MathUtil::Pi;
        float u = static_cast<float>(s) / static_cast<float>(seg) * 2.0f * MathUtil::Pi;
        return Vector3(std::sin(v) * std::cos(u), -std::cos(v), std::sin(v) * std::sin(u));
    };
    if (smooth) {
        uint32_t start = static_cast<uint32_t>(mesh_.positions.size());
        for (int i = 0; i <= rings; ++i)
            for (int s = 0; s <= seg; ++s) {
                Vector3 u = point(i, s);
                // Dividing by the radii gives the normal of an ellipsoid, not just of a sphere, so
                // none of them may be zero here. With r = (2, 1, 1), the unit point (0.71, 0.71,
                // 0) gets a normal along (0.35, 0.71, 0), which leans toward the flatter y side.
                Vector3 n = Vector3(u.x / r.x, u.y / r.y, u.z / r.z).Normalized();
                Vertex(c + Vector3::Scale(u, r), n, color,
                       {static_cast<float>(s) / static_cast<float>(seg),
                        static_cast<float>(i) / static_cast<float>(rings)});
            }
        // A ring holds seg + 1 vertices because the seam is doubled for its uvs, so a + row is the
        // vertex directly above a.
        uint32_t row = static_cast<uint32_t>(seg + 1);
        size_t first = mesh_.indices.size();
        for (int i = 0; i < rings; ++i)
            for (int s = 0; s < seg; ++s) {
                uint32_t a = start + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(s);
                Index(a, a + row, a + row + 1);
                Index(a, a + row + 1, a + 1);
            }
        // Orient by one non-degenerate triangle of the middle band.
        size_t probe = first + static_cast<size_t>((rings / 2) * seg) * 6;
        if (probe + 2 < mesh_.indices.size()) {
            Vector3 pa = mesh_.positions[mesh_.indices[probe]],
                    pb = mesh_.positions[mesh_.indices[probe + 1]],
                    pc = mesh_.positions[mesh_.indices[probe + 2]];
            Vector3 centre = Current().TransformPoint(c);
            if (Vector3::Dot(Cross(pb - pa, pc - pa), (pa + pb + pc) / 3.0f - centre) < 0)
                for (size_t k = first; k < mesh_.indices.size(); k += 3)
                    std::swap(mesh_.indices[k + 1], mesh_.indices[k + 2]);
        }
        return;
    }
    for (int i = 0; i < rings; ++i)
        for (int s = 0; s < seg; ++s) {
            // At the bottom pole a and b are the same point, and at the top pole cc and d are, so
            // the first and last rings need one triangle per segment and the others a quad.
            Vector3 a = c + Vector3::Scale(point(i, s), r), b = c + Vector3::Scale(point(i, s + 1), r);
            Vector3 cc = c + Vector3::Scale(point(i + 1, s + 1), r),
                    d = c + Vector3::Scale(point(i + 1, s), r);
            if (i == 0)
                Triangle(a, cc, d, color, c);
            else if (i == rings - 1)
                Triangle(a, b, cc, color, c);
            else
                Quad(a, b, cc, d, color, c);
        }
}

// Turns a profile about the vertical axis: x of each point is the radius and y the height above
// `base`. It adds nothing for fewer than two points or no colours, and `seg` must be above zero,
// being a divisor.
void MeshBuilder::Lathe(Vector3 base, const std::vector<Vector2>& prof, int seg,
                        const std::vector<Color>& colors, float wobble, unsigned seed) {
    if (prof.size() < 2 || colors.empty()) return;
    // One radius factor per segment, shared by the whole profile, so the unevenness runs up the
    // shape in continuous ridges. A hash of 0.75 with wobble 0.1 gives 1 + 0.25 * 2 * 0.1 = 1.05.
    std::vector<float> jitter(static_cast<size_t>(seg));
    for (int s = 0; s < seg; ++s)
        jitter[static_cast<size_t>(s)] = 1.0f + (Hash(seed, s) - 0.5f) * 2.0f * wobble;
    auto point = [&](size_t i, int s) {
        // Taking s modulo seg makes the last column repeat the first exactly, jitter included,
        // which closes the seam.
        float a = static_cast<float>(s % seg) / static_cast<float>(seg) * 2.0f * MathUtil::Pi;
        float r = prof[i].x * jitter[static_cast<size_t>(s % seg)];
        return base + Vector3(std::cos(a) * r, prof[i].y, std::sin(a) * r);
    };
    for (size_t i = 0; i + 1 < prof.size(); ++i) {
        // Band i takes colour i and the last colour repeats: with five points, so four bands, and
        // two colours, bands 1 to 3 use the second.
        Color col = colors[std::min(i, colors.size() - 1)];
        Vector3 inside = base + Vector3(0, (prof[i].y + prof[i + 1].y) * 0.5f, 0);
        for (int s = 0; s < seg; ++s) {
            Vector3 a = point(i, s), b = point(i, s + 1), c = point(i + 1, s + 1), d = point(i + 1, s);
            if (prof[i].x <= 1e-6f)
                Triangle(a, c, d, col, inside);
            else if (prof[i + 1].x <= 1e-6f)
                Triangle(a, b, c, col, inside);
            else
                Quad(a, b, c, d, col, inside);
        }
    }
    // Caps where the profile ends away from the axis.
    if (prof.front().x > 1e-6f)
        for (int s = 0; s < seg; ++s)
            Triangle(base + Vector3(0, prof.front().y, 0), point(0, s), point(0, s + 1), colors.front(),
                     base + Vector3(0, prof.front().y + 1.0f, 0));
    // The last cap faces up because its inside point lies one unit below it; the first cap faces
    // down, with its point one unit above. The profile should therefore run from bottom to top.
    if (prof.back().x > 1e-6f)
        for (int s = 0; s < seg; ++s)
            Triangle(base + Vector3(0, prof.back().y, 0), point(prof.size() - 1, s),
                     point(prof.size() - 1, s + 1), colors.back(),
                     base + Vector3(0, prof.back().y - 1.0f, 0));
}

// Raises an outline in the ground plane, whose Vector2 y is the world's z, into a prism. Top and
// bottom are fans from the average of the corners, so they fit outlines whose whole edge can be
// seen from that point, such as convex ones.
void MeshBuilder::Extrude(const std::vector<Vector2>& outline, float y, float height, float taper, Color side,
                          Color top, bool bottom) {
    if (outline.size() < 3) return;
    Vector2 centre;
    for (Vector2 p : outline) centre += p;
    centre = centre / static_cast<float>(outline.size());
    // Taper is the share by which the top shrinks toward the centre: 0 gives straight walls, and
    // 0.25 moves a corner 4 units out to 3. At 1 the top closes to a point, and the faces left
    // without area are dropped by Triangle.
    auto shrink = [&](Vector2 p) { return centre + (p - centre) * (1.0f - taper); };
    Vector3 inside(centre.x, y + height * 0.5f, centre.y);
    size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 p0 = outline[i], p1 = outline[(i + 1) % n];
        Vector2 t0 = shrink(p0), t1 = shrink(p1);
        Quad({p0.x, y, p0.y}, {p1.x, y, p1.y}, {t1.x, y + height, t1.y}, {t0.x, y + height, t0.y}, side,
             inside);
        Triangle({centre.x, y + height, centre.y}, {t0.x, y + height, t0.y}, {t1.x, y + height, t1.y}, top,
                 {centre.x, y, centre.y});
        if (bottom)
            Triangle({centre.x, y, centre.y}, {p0.x, y, p0.y}, {p1.x, y, p1.y}, side,
                     {centre.x, y + height, centre.y});
    }
}

// The ridge runs along x, with w the length along it and d the depth across it, and the slopes
// reach `o` past the walls on all sides.
void MeshBuilder::GableRoof(Vector3 b, float w, float d, float h, float o, Color color, Color gable) {
    // With w = 4, d = 3 and o = 0.5 the slopes cover 2.5 and 2 units each way from the middle.
    float hw = w * 0.5f + o, hd = d * 0.5f + o;
    Vector3 inside = b + Vector3(0, h * 0.3f, 0);
    Vector3 r0 = b + Vector3(-hw, h, 0), r1 = b + Vector3(hw, h, 0);
    Vector3 a0 = b + Vector3(-hw, 0, -hd), a1 = b + Vector3(hw, 0, -hd);
    Vector3 c0 = b + Vector3(-hw, 0, hd), c1 = b + Vector3(hw, 0, hd);
    Quad(a0, a1, r1, r0, color, inside);
    Quad(c0, c1, r1, r0, color, inside);
    // The gables stand on the wall line, not at the overhang, and their tips stop o * 0.7 below
    // the ridge so that they stay under the slopes. Each takes an inside point beyond the opposite
    // wall, which makes it face outward along x.
    Triangle(b + Vector3(-w * 0.5f, 0, -d * 0.5f), b + Vector3(-w * 0.5f, 0, d * 0.5f),
             b + Vector3(-w * 0.5f, h - o * 0.7f, 0), gable, b + Vector3(w, h * 0.3f, 0));
    Triangle(b + Vector3(w * 0.5f, 0, -d * 0.5f), b + Vector3(w * 0.5f, 0, d * 0.5f),
             b + Vector3(w * 0.5f, h - o * 0.7f, 0), gable, b + Vector3(-w, h * 0.3f, 0));
    // Underside so the overhang is not see-through from below.
    Quad(a0, a1, c1, c0, Color(color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, color.a),
         inside + Vector3(0, h, 0));
}

}  // namespace Platform
