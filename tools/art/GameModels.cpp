/*
 * Builds the game's models in code, one GameModels method per model. Each method takes an empty or
 * growing Mesh, usually wraps it in a MeshBuilder and appends coloured primitives, and All() lists
 * the methods under their asset names. Push and Pop place groups of parts in a local frame, so
 * they have to balance. A colour's fourth component says how far the material colour tints that
 * vertex: 1 for parts meant to be recoloured, 0 for parts that keep their own. Sail goes further
 * than the rest and also writes a blend shape straight into the mesh.
 */
#include "GameModels.h"

#include <array>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/render/MeshBuilder.h"

namespace Corvale::Brinholt {

using namespace Platform;

namespace {

// A vertex colour; `tint` is the weight of the material colour (see Mesh::colors).
constexpr Color C(float r, float g, float b, float tint = 0.0f) {
    // The tint defaults to 0, so a part keeps its own colour unless 1 is passed, as the hull, the
    // coat and the house roof do.
    return {r, g, b, tint};
}

const Color kWhite = C(0.97f, 0.96f, 0.93f);
const Color kWood = C(0.80f, 0.56f, 0.33f);
const Color kDarkWood = C(0.52f, 0.33f, 0.20f);
const Color kSand = C(0.99f, 0.88f, 0.60f);
const Color kWetSand = C(0.86f, 0.80f, 0.58f);
const Color kGrass = C(0.47f, 0.82f, 0.33f);
const Color kDarkGrass = C(0.36f, 0.70f, 0.28f);
const Color kRock = C(0.63f, 0.64f, 0.68f);
const Color kDark = C(0.16f, 0.17f, 0.22f);
const Color kGlass = C(0.55f, 0.82f, 0.98f);
const Color kSkin = C(1.0f, 0.80f, 0.64f);

// Angles are in degrees; callers that hold radians multiply by Rad2Deg first.
Quaternion Euler(float x, float y, float z) {
    return Quaternion::Euler(x, y, z);
}

// Scales a convex outline about its centroid.
std::vector<Vector2> Scaled(const std::vector<Vector2>& o, float s) {
    // The centre is the plain mean of the corners, not the centroid of the area, so crowded
    // corners pull it their way. For the boat's keel the z values sum to 0.65 over 9 points, which
    // puts the centre at z = 0.07.
    Vector2 c;
    for (Vector2 p : o) c += p;
    c = c / static_cast<float>(o.size());
    std::vector<Vector2> out;
    for (Vector2 p : o) out.push_back(c + (p - c) * s);
    return out;
}

// Paints vertices from `first` on with a colour computed from their position.
template <class F>
void Paint(Mesh& m, size_t first, F f) {
    // Runs to the end of the mesh, so call it before adding parts that must keep their colours,
    // and take `first` before adding the ones to paint. Colours are read and written by vertex
    // index, in step with positions.
    for (size_t i = first; i < m.positions.size(); ++i) m.colors[i] = f(m.positions[i], m.colors[i]);
}

// Smoothstep: 0 up to a, 1 from b on, with no kink at either end. a and b must differ, or the
// division has no meaning.
float Smooth(float a, float b, float v) {
    float t = MathUtil::Clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// A flat leaf or fin seen from both sides.
void TwoSided(MeshBuilder& b, Vector3 p0, Vector3 p1, Vector3 p2, Color c) {
    // The triangle goes in twice with reference points on opposite sides of its plane, so the two
    // copies face opposite ways. The corners must not lie on one line, or there is no normal to
    // tell the sides apart.
    Vector3 n = Vector3::Cross(p1 - p0, p2 - p0).Normalized();
    Vector3 mid = (p0 + p1 + p2) / 3.0f;
    b.Triangle(p0, p1, p2, c, mid - n);
    b.Triangle(p0, p1, p2, c, mid + n);
}

// Five tapering cylinders follow a parabola, then the crown hangs from the point where the last
// one ends. With height 4 and lean 0.8 the trunk runs from the origin to (1.6, 4, 0).
void Palm(MeshBuilder& b, float height, float lean) {
    const int segs = 5;
    Vector3 p{0, 0, 0};
    for (int i = 0; i < segs; ++i) {
        float t = static_cast<float>(i) / segs;
        // `next` is the trunk's point at the height fraction t + 1/segs. The x term has that step
        // written out as 0.2, so it has to change together with segs or the curve no longer
        // matches the height.
        Vector3 next{lean * (t + 0.2f) * (t + 0.2f) * height * 0.5f, height * (t + 1.0f / segs), 0};
        // The radius shrinks by a fixed amount per segment, from 0.24 at the foot to 0.12 at the
        // top. More segments need a smaller step: a tenth one would end at 0.24 - 0.225 - 0.02,
        // below zero.
        float r0 = 0.24f - 0.025f * static_cast<float>(i), r1 = r0 - 0.02f;
        Vector3 d = next - p;
        // The frame's up axis is turned along the segment, so a cylinder built upward from p heads
        // for `next`. The extra 0.05 of length runs into the following piece and covers the joint
        // where the trunk bends.
        b.Push(p, Quaternion::FromToRotation(Vector3::Up(), d));
        b.Cylinder({0, 0, 0}, r0, r1, d.Magnitude() + 0.05f, 6, i % 2 ? kWood : kDarkWood);
        b.Pop();
        p = next;
    }
    const int fronds = 7;
    for (int f = 0; f < fronds; ++f) {
        float a = static_cast<float>(f) / fronds * 2.0f * MathUtil::Pi + 0.3f;
        Vector3 dir{std::cos(a), 0, std::sin(a)};
        // A quarter turn of dir in the ground plane, so the leaf's width lies square to its
        // length. Each frond is two triangles sharing the edge across `mid`: it rises 0.35 to
        // there, then droops to 0.45 below the crown.
        Vector3 side{-dir.z, 0, dir.x};
        Vector3 mid = p + dir * 1.2f + Vector3(0, 0.35f, 0);
        Vector3 tip = p + dir * 2.3f + Vector3(0, -0.45f, 0);
        Color leaf = f % 2 ? C(0.30f, 0.72f, 0.30f) : C(0.24f, 0.62f, 0.27f);
        TwoSided(b, p, mid + side * 0.45f, mid - side * 0.45f, leaf);
        TwoSided(b, mid + side * 0.45f, tip, mid - side * 0.45f, leaf);
    }
    for (int k = 0; k < 3; ++k) {
        // 2.1 radians is close to a third of a turn, which spaces the three nuts evenly round the
        // trunk.
        float a = static_cast<float>(k) * 2.1f;
        b.Sphere(p + Vector3(std::cos(a) * 0.18f, -0.15f, std::sin(a) * 0.18f), {0.13f, 0.13f, 0.13f}, 4, 6,
                 C(0.45f, 0.30f, 0.16f));
    }
}

void RockAt(MeshBuilder& b, Vector3 at, float size, unsigned seed) {
    // The seed turns the rock as well as feeding Lathe, so rocks with different seeds show
    // different sides. The turn repeats every 9 seeds, since 9 * 40 is a full circle. The profile
    // starts at -0.2, which sinks the base 0.16 * size below `at`.
    b.Push(at, Euler(0, static_cast<float>(seed) * 40.0f, 0), {size, size * 0.8f, size});
    // Profile points are {radius, height}, and the colours go to the bands between them: five
    // points, four bands, four colours.
    b.Lathe({0, 0, 0}, {{0, -0.2f}, {0.8f, 0}, {0.9f, 0.4f}, {0.55f, 0.8f}, {0, 0.95f}}, 7,
            {C(0.55f, 0.56f, 0.60f), kRock, kRock, C(0.72f, 0.73f, 0.76f)}, 0.25f, seed);
    b.Pop();
}

}  // namespace

void GameModels::BoatHull(Mesh& m) {
    MeshBuilder b(m);
    // Keel outline (x, z), bow at +z; the hull flares out a little toward the deck at y = kDeck.
    const float kDeck = 0.85f;
    // The corners go once round from the stern, mirrored in x. All three hull layers are made from
    // this outline, so moving a corner reshapes them together.
    std::vector<Vector2> keel = {{-0.55f, -1.85f}, {0.55f, -1.85f}, {0.72f, -0.8f},
                                 {0.72f, 0.5f},    {0.46f, 1.45f},  {0.0f, 2.05f},
                                 {-0.46f, 1.45f},  {-0.72f, 0.5f},  {-0.72f, -0.8f}};
    const Color hull = C(0.93f, 0.27f, 0.22f, 1.0f);
    // The layers stack by start height and thickness: -0.3 + 0.75 = 0.45, then 0.45 + 0.16 = 0.61,
    // then up to kDeck. Changing one means moving the start of the next, or a gap opens.
    b.Extrude(keel, -0.3f, 0.75f, -0.12f, hull, hull);
    auto mid = Scaled(keel, 1.12f);
    b.Extrude(mid, 0.45f, 0.16f, -0.015f, kWhite, kWhite, false);
    // Scaled from the keel again, not from `mid`, hence the product of both factors. The
    // half-width goes from 0.72 to 0.81 for the white band and 0.82 here.
    auto upper = Scaled(keel, 1.12f * 1.015f);
    b.Extrude(upper, 0.61f, kDeck - 0.61f, -0.02f, C(0.20f, 0.45f, 0.80f), kWood, false);
    // Deck planks: thin darker lines across the deck.
    for (int i = -3; i <= 4; ++i)
        b.Box({0, kDeck + 0.006f, static_cast<float>(i) * 0.42f}, {1.4f, 0.012f, 0.03f}, kDarkWood);
    const float up = kDeck - 0.58f;  // everything on deck sits this much higher than first drawn
    // Heights up to the matching Pop are written for a deck at 0.58. The shift of 0.27 lands them
    // on the real one: the mast's foot at 0.58 ends up at 0.85.
    b.Push({0, up, 0});
    // Cabin with a blue roof and windows.
    b.Box({0, 1.0f, -0.85f}, {1.0f, 0.85f, 0.95f}, kWhite);
    b.Box({0, 1.47f, -0.85f}, {1.2f, 0.1f, 1.15f}, C(0.22f, 0.55f, 0.92f));
    b.Box({0, 1.12f, -0.37f}, {0.7f, 0.3f, 0.03f}, kGlass);
    b.Box({0.505f, 1.12f, -0.85f}, {0.03f, 0.3f, 0.55f}, kGlass);
    b.Box({-0.505f, 1.12f, -0.85f}, {0.03f, 0.3f, 0.55f}, kGlass);
    // Mast, boom and a pennant.
    b.Cylinder({0, 0.58f, 0.55f}, 0.065f, 0.05f, 3.0f, 8, kDarkWood);
    // Local up now points to the stern, so the boom's span of -0.9 to 0.95 becomes z = 0.55, at
    // the mast, back to z = -1.3. The raised boom lies at y = 1.93, just under the sail's foot at
    // 1.97; move the two together.
    b.Push({0, 1.66f, -0.35f}, Quaternion::FromToRotation(Vector3::Up(), Vector3::Back()));
    b.Cylinder({0, -0.9f, 0}, 0.045f, 0.045f, 1.85f, 6, kDarkWood);
    b.Pop();
    TwoSided(b, {0, 3.55f, 0.55f}, {0, 3.35f, 0.55f}, {0, 3.45f, 0.05f}, C(1.0f, 0.82f, 0.15f));
    // Life ring on the cabin's back wall.
    for (int i = 0; i < 10; ++i) {
        float a = static_cast<float>(i) / 10.0f * 2.0f * MathUtil::Pi;
        // Each block is rolled by its own angle, which keeps its long side along the ring. Ten
        // blocks 0.14 long cover a circumference of about 1.26, so neighbours overlap and leave no
        // gaps.
        b.Push({std::cos(a) * 0.2f, 1.05f + std::sin(a) * 0.2f, -1.34f}, Euler(0, 0, a * MathUtil::Rad2Deg));
        b.Box({0, 0, 0}, {0.08f, 0.14f, 0.06f}, i % 2 ? kWhite : C(0.95f, 0.35f, 0.2f));
        b.Pop();
    }
    b.Pop();
    // Bumpers along the sides.
    for (int i = 0; i < 3; ++i) {
        float z = -0.9f + static_cast<float>(i) * 0.8f;
        // The bumpers come after the Pop, so their heights are not shifted with the deck parts.
        // They reach from x = 0.77 to 0.91, sunk into the hull's side at their inner edge.
        b.Sphere({0.84f, 0.45f, z}, {0.07f, 0.12f, 0.12f}, 4, 6, C(0.95f, 0.85f, 0.3f));
        b.Sphere({-0.84f, 0.45f, z}, {0.07f, 0.12f, 0.12f}, 4, 6, C(0.95f, 0.85f, 0.3f));
    }
}

void GameModels::Sail(Mesh& m) {
    // A triangular sail in the mast's plane (x = 0), from the mast (z = 0.5) back along the boom.
    // Blend shape 0 ("Filled") bellies it out to +x, most in the middle of the cloth.
    // The same deck height as the hull's (the sail shares the boat's origin).
    const Vector3 foot{0, 1.97f, 0.48f}, head{0, 3.72f, 0.48f}, clew{0, 1.97f, -1.25f};
    // Divisions along each edge of the sail. 8 gives 45 points and 64 triangles for each side of
    // the cloth.
    const int n = 8;
    MeshBuilder b(m);
    std::vector<std::pair<int, int>> grid;
    std::vector<Vector3> base, filled;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j + i <= n; ++j) {
            // Barycentric weights: b0 belongs to the foot, b1 to the head and b2 to the clew, and
            // they sum to 1.
            float b1 = static_cast<float>(i) / n, b2 = static_cast<float>(j) / n, b0 = 1.0f - b1 - b2;
            Vector3 p = foot + (head - foot) * b1 + (clew - foot) * b2;
            base.push_back(p);
            // The product b0 * b1 * b2 is zero on all three edges and at most 1/27, so 27 scales
            // it to a peak of 1 and the belly to 0.75. The second term lets the clew swing out by
            // 0.12 while the mast edge, where b2 is 0, stays put. At i = j = 3 the two give 0.71 +
            // 0.03 = 0.74.
            filled.push_back(p + Vector3(27.0f * b0 * b1 * b2 * 0.75f + 0.12f * b2 * (1.0f - b1), 0, 0));
            grid.push_back({i, j});
        }
    auto index = [&](int i, int j) {
        // Row i holds n - i + 1 points.
        int k = 0;
        // Must follow the order in which the loops above pushed the points. For i = 2, j = 1 that
        // is 9 + 8 + 1 = 18.
        for (int r = 0; r < i; ++r) k += n - r + 1;
        return k + j;
    };
    std::vector<std::array<int, 3>> tris;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + i < n; ++j) {
            tris.push_back({index(i, j), index(i, j + 1), index(i + 1, j)});
            // The second half of a grid cell exists only where the cell is not cut by the sail's
            // slanted edge; without the test, index would be asked for a point outside the
            // triangle.
            if (j + i + 1 < n) tris.push_back({index(i, j + 1), index(i + 1, j + 1), index(i + 1, j)});
        }
    auto normalsOf = [&](const std::vector<Vector3>& pos) {
        std::vector<Vector3> nrm(pos.size());
        for (auto& t : tris) {
            // Left at full length, which is twice the triangle's area, so larger triangles count
            // for more in a shared point's normal.
            Vector3 fn = Vector3::Cross(pos[static_cast<size_t>(t[1])] - pos[static_cast<size_t>(t[0])],
                                        pos[static_cast<size_t>(t[2])] - pos[static_cast<size_t>(t[0])]);
            for (int k : t) nrm[static_cast<size_t>(k)] += fn;
        }
        for (auto& v : nrm) {
            // The flip has to come before the lean, or it would turn the lean downward. For the
            // flat sail, (1, 0, 0) plus the lean normalises to about (0.67, 0.74, 0).
            v = v.Normalized();
            if (v.x < 0) v = -v;  // the front side faces +x
            // Thin cloth lets the sun through: both sides lean their normals up, so the side turned
            // away from the sun still reads as sunlit canvas instead of going dark grey.
            v = (v + Vector3(0, 1.1f, 0)).Normalized();
        }
        return nrm;
    };
    // Normals are worked out for both poses because the blend shape stores the difference between
    // them.
    std::vector<Vector3> n0 = normalsOf(base), n1 = normalsOf(filled);
    Mesh::BlendShape shape;
    shape.name = "Filled";
    // The points are added twice because a vertex holds a single normal and the two sides need
    // different ones.
    for (int side = 0; side < 2; ++side) {
        // Where this side's vertices begin; the grid's triangle indices start at 0 and are shifted
        // by it.
        uint32_t first = static_cast<uint32_t>(m.positions.size());
        float s = side == 0 ? 1.0f : -1.0f;
        for (size_t k = 0; k < base.size(); ++k) {
            float b1 = static_cast<float>(grid[k].first) / n;
            Color c = C(1.0f, 0.98f, 0.94f, 1.0f);
            (void)b1;
            // The side's normal, mirrored in x only (both sides keep the upward lean).
            auto side = [s](Vector3 v) { return Vector3(v.x * s, v.y, v.z * s); };
            b.Vertex(base[k], side(n0[k]), c, {static_cast<float>(grid[k].second) / n, b1});
            // One delta is pushed per vertex, in the same order, so delta k belongs to vertex k
            // when the mesh was empty at the start. Anything added before the sail would break
            // that match.
            shape.positionDeltas.push_back(filled[k] - base[k]);
            shape.normalDeltas.push_back(side(n1[k]) - side(n0[k]));
        }
        for (auto& t : tris) {
            uint32_t a = first + static_cast<uint32_t>(t[0]), c1 = first + static_cast<uint32_t>(t[1]),
                     c2 = first + static_cast<uint32_t>(t[2]);
            // The flat cloth lies in the plane x = 0, so this cross product points straight along
            // x and its sign gives the winding. The last two corners are swapped where it
            // disagrees with the side being built.
            Vector3 fn = Vector3::Cross(m.positions[c1] - m.positions[a], m.positions[c2] - m.positions[a]);
            bool facesPlusX = fn.x > 0;
            if (facesPlusX == (side == 0))
                b.Index(a, c1, c2);
            else
                b.Index(a, c2, c1);
        }
    }
    // Added once both sides are in, so the shape holds deltas for front and back alike.
    m.blendShapes.push_back(std::move(shape));
}

void GameModels::Fish(Mesh& m) {
    MeshBuilder b(m);
    // Marks where the body starts. Paint recolours from here to the end of the mesh, so it has to
    // run before the fins and eyes are added.
    size_t first = m.positions.size();
    // Lays the lathe's axis along +z, nose forward, and squeezes the body sideways: the widest
    // radius of 0.25 becomes a half-width of 0.14, the figure FishLow uses.
    b.Push({0, 0, 0}, Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward()), {0.55f, 1, 1});
    // Kept light (about 150 triangles): hundreds of fish share a level.
    b.Lathe({0, 0, 0},
            {{0, -0.5f},
             {0.07f, -0.42f},
             {0.19f, -0.22f},
             {0.25f, -0.02f},
             {0.23f, 0.18f},
             {0.15f, 0.36f},
             {0, 0.5f}},
            8, {kWhite});
    b.Pop();
    // Back in the tint, a lighter belly that keeps its own colour.
    Paint(m, first, [](Vector3 p, Color) {
        // The tint is blended along with the colour. At y = -0.14 it is 0, at -0.03 it is one
        // half, and from 0.08 up the material colour applies in full; above 0.12 the back also
        // darkens.
        float t = Smooth(-0.14f, 0.08f, p.y);
        Color belly = C(1.0f, 0.96f, 0.88f, 0.0f), back = C(1.0f, 1.0f, 1.0f, 1.0f),
              top = C(0.78f, 0.78f, 0.82f, 1.0f);
        Color c = Color::Lerp(belly, back, t);
        return Color::Lerp(c, top, Smooth(0.12f, 0.24f, p.y));
    });
    const Color fin = C(0.85f, 0.85f, 0.85f, 1.0f);
    // Two blades that meet along the middle; their inner corners stop at z = -0.6 while the tips
    // reach -0.74, which makes the fork.
    TwoSided(b, {0, 0, -0.43f}, {0, 0.3f, -0.74f}, {0, 0.02f, -0.6f}, fin);
    TwoSided(b, {0, 0, -0.43f}, {0, -0.02f, -0.6f}, {0, -0.3f, -0.74f}, fin);
    TwoSided(b, {0, 0.22f, 0.15f}, {0, 0.38f, -0.12f}, {0, 0.2f, -0.22f}, fin);
    TwoSided(b, {0.1f, -0.05f, 0.12f}, {0.2f, -0.12f, -0.05f}, {0.1f, -0.1f, -0.02f}, fin);
    TwoSided(b, {-0.1f, -0.05f, 0.12f}, {-0.2f, -0.12f, -0.05f}, {-0.1f, -0.1f, -0.02f}, fin);
    for (float s : {1.0f, -1.0f}) {
        b.Sphere({s * 0.085f, 0.06f, 0.3f}, {0.05f, 0.05f, 0.05f}, 3, 6, C(1, 1, 1));
        // The pupil's outer face is at x = 0.138, just past the white's 0.135, so it shows instead
        // of being buried.
        b.Box({s * 0.128f, 0.06f, 0.315f}, {0.02f, 0.045f, 0.045f}, kDark);
    }
}

void GameModels::FishLow(Mesh& m) {
    // The fish for far away (12 triangles: a faceted spindle and its tail), same size, colours
    // and tint mask. Hundreds of these cost the software rasteriser little setup work.
    MeshBuilder b(m);
    const Vector3 nose{0, 0.02f, 0.5f}, tail{0, 0, -0.42f}, top{0, 0.25f, 0.02f}, bottom{0, -0.22f, 0.02f};
    const Vector3 left{-0.14f, 0, 0.02f}, right{0.14f, 0, 0.02f};
    const Vector3 centre{0, 0, 0.02f};
    const Color back = C(1.0f, 1.0f, 1.0f, 1.0f), belly = C(1.0f, 0.96f, 0.88f, 0.0f);
    // Left and right triangles list their corners in the same order although they mirror each
    // other; the centre passed to Triangle settles which way each one faces. Colour is flat per
    // triangle, so the tint stops sharply at y = 0 where Fish blends it.
    for (Vector3 end : {nose, tail}) {
        b.Triangle(end, top, right, back, centre);
        b.Triangle(end, top, left, back, centre);
        b.Triangle(end, bottom, right, belly, centre);
        b.Triangle(end, bottom, left, belly, centre);
    }
    const Color fin = C(0.85f, 0.85f, 0.85f, 1.0f);
    TwoSided(b, {0, 0, -0.4f}, {0, 0.3f, -0.74f}, {0, -0.3f, -0.74f}, fin);
}

void GameModels::Container(Mesh& m) {
    MeshBuilder b(m);
    const Color body = C(1.0f, 0.72f, 0.22f, 1.0f);
    // w is the outer width, h the wall height, t the wall thickness and y0 the underside. Box
    // takes a centre and full sizes, hence the halves below.
    const float w = 1.8f, h = 0.95f, t = 0.12f, y0 = -0.45f;
    b.Box({0, y0 + 0.08f, 0}, {w, 0.16f, w}, C(0.9f, 0.62f, 0.2f, 1.0f));
    b.Box({0, y0 + h * 0.5f, w * 0.5f - t * 0.5f}, {w, h, t}, body);
    b.Box({0, y0 + h * 0.5f, -w * 0.5f + t * 0.5f}, {w, h, t}, body);
    // Shortened by both thicknesses, to 1.56, so these walls fit between the other two without
    // overlapping at the corners.
    b.Box({w * 0.5f - t * 0.5f, y0 + h * 0.5f, 0}, {t, h, w - 2 * t}, body);
    b.Box({-w * 0.5f + t * 0.5f, y0 + h * 0.5f, 0}, {t, h, w - 2 * t}, body);
    // White rim and dark corner posts.
    const float r = w * 0.5f + 0.02f;
    // The rim starts 0.01 below the wall's top and sticks out 0.04 beyond its outer face, so no
    // two faces share a plane.
    b.Box({0, y0 + h + 0.04f, r - t * 0.5f}, {w + 0.06f, 0.1f, t + 0.04f}, kWhite);
    b.Box({0, y0 + h + 0.04f, -r + t * 0.5f}, {w + 0.06f, 0.1f, t + 0.04f}, kWhite);
    b.Box({r - t * 0.5f, y0 + h + 0.04f, 0}, {t + 0.04f, 0.1f, w}, kWhite);
    b.Box({-r + t * 0.5f, y0 + h + 0.04f, 0}, {t + 0.04f, 0.1f, w}, kWhite);
    for (float sx : {1.0f, -1.0f})
        for (float sz : {1.0f, -1.0f})
            b.Box({sx * (w * 0.5f - 0.02f), y0 + h * 0.5f, sz * (w * 0.5f - 0.02f)},
                  {0.16f, h + 0.02f, 0.16f}, C(0.25f, 0.35f, 0.55f));
    // A white band around the middle of the walls.
    b.Box({0, y0 + h * 0.45f, 0}, {w + 0.03f, 0.12f, w + 0.03f}, kWhite);
}

void GameModels::Fisherman(Mesh& m) {
    MeshBuilder b(m);
    const Color coat = C(1.0f, 0.80f, 0.12f, 1.0f);
    const Color boots = C(0.18f, 0.22f, 0.38f);
    for (float s : {1.0f, -1.0f}) b.Box({s * 0.11f, 0.22f, 0}, {0.17f, 0.44f, 0.2f}, boots);
    b.Cylinder({0, 0.4f, 0}, 0.29f, 0.23f, 0.58f, 10, coat);
    for (float s : {1.0f, -1.0f}) {
        // The pivot is the shoulder and the arm hangs below it, so the pitch swings it forward.
        // The hand comes to about (0.3, 0.69, 0.33), next to the rod's foot at (0.3, 0.7, 0.3).
        b.Push({s * 0.3f, 0.9f, 0.04f}, Euler(-55, 0, 0));
        b.Box({0, -0.17f, 0}, {0.12f, 0.38f, 0.13f}, coat);
        b.Pop();
    }
    b.Sphere({0, 1.2f, 0}, {0.23f, 0.23f, 0.23f}, 6, 10, kSkin);
    b.Sphere({0, 1.16f, 0.22f}, {0.05f, 0.05f, 0.05f}, 3, 6, C(0.95f, 0.62f, 0.5f));
    for (float s : {1.0f, -1.0f}) b.Sphere({s * 0.08f, 1.24f, 0.2f}, {0.028f, 0.032f, 0.02f}, 3, 6, kDark);
    b.Sphere({0, 1.06f, 0.12f}, {0.18f, 0.09f, 0.12f}, 4, 8, C(0.55f, 0.36f, 0.25f));  // beard
    b.Cylinder({0, 1.33f, 0}, 0.34f, 0.34f, 0.04f, 12, coat);
    b.Cylinder({0, 1.36f, 0}, 0.2f, 0.16f, 0.17f, 10, coat);
    // The rod, held in front, pointing forward and up. Its tip is at about (0.3, 1.8, 1.45).
    b.Push({0.3f, 0.7f, 0.3f}, Euler(55, 0, 0));
    b.Cylinder({0, 0, 0}, 0.03f, 0.012f, 1.6f, 5, kDarkWood);
    b.Pop();
}

void GameModels::House(Mesh& m) {
    MeshBuilder b(m);
    const Color wall = C(0.99f, 0.95f, 0.85f);
    const Color roof = C(0.92f, 0.32f, 0.26f, 1.0f);
    b.Box({0, 0.12f, 0}, {2.5f, 0.24f, 2.3f}, kRock);
    // Half the wall's height on top of the plinth: the walls run from 0.24 to 1.74, which is where
    // the roof is set.
    b.Box({0, 0.24f + 0.75f, 0}, {2.2f, 1.5f, 2.0f}, wall);
    b.GableRoof({0, 1.74f, 0}, 2.2f, 2.0f, 1.15f, 0.2f, roof, wall);
    b.Box({0, 0.7f, 1.0f}, {0.52f, 0.92f, 0.08f}, kDarkWood);
    b.Box({0.16f, 0.7f, 1.05f}, {0.06f, 0.06f, 0.04f}, C(1.0f, 0.85f, 0.3f));
    for (float s : {1.0f, -1.0f}) {
        b.Box({s * 0.66f, 1.15f, 1.0f}, {0.5f, 0.5f, 0.06f}, kWhite);
        // Set 0.02 further out than the frame behind it, so the glass is drawn in front and the
        // frame shows as a border.
        b.Box({s * 0.66f, 1.15f, 1.02f}, {0.38f, 0.38f, 0.06f}, kGlass);
        b.Box({s * 0.66f, 0.86f, 1.08f}, {0.55f, 0.12f, 0.16f}, C(0.45f, 0.75f, 0.35f));  // flower box
        b.Box({1.1f * s, 1.15f, 0}, {0.06f, 0.42f, 0.42f}, kGlass);
    }
    b.Box({0.6f, 2.45f, -0.45f}, {0.32f, 0.8f, 0.32f}, C(0.72f, 0.38f, 0.3f));
}

void GameModels::Stall(Mesh& m) {
    MeshBuilder b(m);
    const Color panel = C(0.30f, 0.62f, 0.92f, 1.0f);
    const Color stripe = C(0.95f, 0.30f, 0.28f, 1.0f);
    b.Box({0, 0.45f, 0}, {2.2f, 0.9f, 1.0f}, kWood);
    b.Box({0, 0.48f, 0.51f}, {2.0f, 0.6f, 0.04f}, panel);
    b.Box({0, 0.93f, 0.05f}, {2.05f, 0.08f, 0.85f}, C(0.85f, 0.95f, 1.0f));
    for (int i = 0; i < 4; ++i) {
        float x = -0.7f + static_cast<float>(i) * 0.47f;
        // Turns the fish across the counter, alternating between 80 and 100 degrees so the row
        // looks laid by hand.
        b.Push({x, 1.03f, 0.05f}, Euler(0, 90.0f + static_cast<float>(i % 2) * 20.0f - 10.0f, 0),
               {0.7f, 0.7f, 0.7f});
        b.Sphere({0, 0, 0}, {0.13f, 0.1f, 0.34f}, 4, 8,
                 i % 2 ? C(1.0f, 0.55f, 0.25f) : C(0.45f, 0.7f, 0.95f));
        b.Pop();
    }
    for (float sx : {1.0f, -1.0f})
        for (float sz : {1.0f, -1.0f})
            b.Cylinder({sx * 1.02f, 0, sz * 0.42f}, 0.05f, 0.05f, 2.25f, 6, kDarkWood);
    // Striped awning sloping down to the front, with a scalloped edge.
    const int stripes = 8;
    const float x0 = -1.25f, x1 = 1.25f;
    for (int i = 0; i < stripes; ++i) {
        // c is computed like the next stripe's a, so neighbouring stripes share an edge. Each is
        // 2.5 / 8 = 0.31 wide.
        float a = x0 + (x1 - x0) * static_cast<float>(i) / stripes,
              c = x0 + (x1 - x0) * static_cast<float>(i + 1) / stripes;
        Color col = i % 2 ? kWhite : stripe;
        Vector3 p0{a, 2.4f, -0.62f}, p1{c, 2.4f, -0.62f}, p2{c, 2.05f, 0.78f}, p3{a, 2.05f, 0.78f};
        TwoSided(b, p0, p1, p2, col);
        TwoSided(b, p0, p2, p3, col);
        TwoSided(b, p3, p2, {(a + c) * 0.5f, 1.86f, 0.8f}, col);
    }
}

void GameModels::Workshop(Mesh& m) {
    MeshBuilder b(m);
    const Color wall = C(0.55f, 0.78f, 0.92f, 1.0f);
    b.Box({0, 0.15f, 0.3f}, {5.0f, 0.3f, 4.4f}, kWood);
    for (int i = 0; i < 9; ++i)
        b.Box({-2.2f + static_cast<float>(i) * 0.55f, 0.305f, 0.3f}, {0.03f, 0.012f, 4.4f}, kDarkWood);
    b.Box({0, 0.3f + 1.3f, -0.3f}, {4.0f, 2.6f, 3.2f}, wall);
    // The quarter turn swaps the roof's width and depth, which is why it gets 3.2 by 4.0 over
    // walls of 4.0 by 3.2.
    b.Push({0, 2.9f, -0.3f}, Euler(0, 90, 0));
    b.GableRoof({0, 0, 0}, 3.2f, 4.0f, 1.4f, 0.25f, C(0.36f, 0.40f, 0.48f), wall);
    b.Pop();
    b.Box({0, 1.25f, 1.3f}, {2.2f, 1.9f, 0.06f}, kWhite);
    b.Box({0, 1.2f, 1.32f}, {1.9f, 1.8f, 0.06f}, C(0.25f, 0.22f, 0.26f));
    for (float s : {1.0f, -1.0f}) b.Box({s * 1.5f, 1.9f, 1.31f}, {0.6f, 0.6f, 0.06f}, kGlass);
    // A big yellow gear over the door.
    b.Push({0, 3.35f, 1.45f}, Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward()));
    const Color gear = C(1.0f, 0.78f, 0.15f);
    b.Cylinder({0, -0.08f, 0}, 0.42f, 0.42f, 0.16f, 12, gear);
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) / 8.0f * 2.0f * MathUtil::Pi;
        // Turned by minus a because a positive turn about y carries +x toward -z. That points the
        // tooth's long side outward, from 0.38, inside the disc, to 0.58.
        b.Push({std::cos(a) * 0.48f, 0, std::sin(a) * 0.48f}, Euler(0, -a * MathUtil::Rad2Deg, 0));
        b.Box({0, 0, 0}, {0.2f, 0.16f, 0.18f}, gear);
        b.Pop();
    }
    b.Cylinder({0, -0.1f, 0}, 0.16f, 0.16f, 0.2f, 8, C(0.3f, 0.3f, 0.35f));
    b.Pop();
    // Barrels and crates on the deck.
    b.Cylinder({1.9f, 0.3f, 1.9f}, 0.3f, 0.3f, 0.7f, 10, C(0.62f, 0.38f, 0.22f));
    b.Cylinder({1.3f, 0.3f, 2.1f}, 0.3f, 0.3f, 0.7f, 10, C(0.62f, 0.38f, 0.22f));
    b.Box({-1.8f, 0.6f, 1.9f}, {0.6f, 0.6f, 0.6f}, kWood);
    b.Box({-1.75f, 1.05f, 1.85f}, {0.4f, 0.3f, 0.4f}, C(0.86f, 0.66f, 0.4f));
}

void GameModels::Island(Mesh& m) {
    MeshBuilder b(m);
    // Shallow sand that shows through the water, a beach, then grass.
    b.Lathe({0, 0, 0},
            {{12.5f, -2.4f},
             {10.6f, -0.7f},
             {9.3f, 0.22f},
             {8.2f, 0.5f},
             {7.5f, 0.72f},
             {6.2f, 1.2f},
             {3.5f, 1.62f},
             {0, 1.78f}},
            22, {kWetSand, kWetSand, kSand, kSand, kDarkGrass, kGrass, kGrass}, 0.1f, 7);
    b.Lathe({2.0f, 1.4f, -1.6f}, {{3.6f, 0}, {2.8f, 0.7f}, {1.4f, 1.25f}, {0, 1.4f}}, 12,
            {kGrass, kGrass, kDarkGrass}, 0.12f, 3);
    const Vector3 palms[] = {
        {-4.2f, 1.25f, 2.6f}, {-2.6f, 1.55f, -3.8f}, {4.6f, 1.05f, 2.4f}, {5.2f, 1.0f, -2.0f}};
    float lean[] = {0.9f, -0.7f, 0.6f, -0.8f};
    // The bound must match the lengths of both palms and lean, which are paired by index. A
    // negative lean bends the trunk the other way.
    for (int i = 0; i < 4; ++i) {
        b.Push(palms[i], Euler(0, static_cast<float>(i) * 77.0f, 0));
        Palm(b, 3.6f + static_cast<float>(i % 2) * 0.8f, lean[i]);
        b.Pop();
    }
    RockAt(b, {7.9f, 0.3f, 1.5f}, 0.9f, 2);
    RockAt(b, {-7.0f, 0.45f, -3.0f}, 1.2f, 5);
    RockAt(b, {-1.0f, 0.3f, 8.2f}, 0.7f, 9);
    for (int i = 0; i < 7; ++i) {
        // Seven steps of 0.9 radians end at 5.4, leaving 0.88 back to the first bush, so the ring
        // looks even.
        float a = static_cast<float>(i) * 0.9f;
        Vector3 p{std::cos(a) * 4.5f, 1.35f, std::sin(a) * 4.5f};
        b.Sphere(p, {0.35f, 0.3f, 0.35f}, 3, 6, C(0.3f, 0.66f, 0.3f));  // bushes
    }
}

void GameModels::PalmTree(Mesh& m) {
    MeshBuilder b(m);
    Palm(b, 4.0f, 0.8f);
}

void GameModels::Rock(Mesh& m) {
    MeshBuilder b(m);
    RockAt(b, {0, 0, 0}, 1.0f, 4);
}

void GameModels::Coin(Mesh& m) {
    MeshBuilder b(m);
    b.Push({0, 0, 0}, Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward()));
    b.Cylinder({0, -0.06f, 0}, 0.45f, 0.45f, 0.12f, 18, C(1.0f, 0.78f, 0.15f), false);
    // Thicker than the outer disc by 0.015 on each face, so the inner circle stands out on both
    // sides.
    b.Cylinder({0, -0.075f, 0}, 0.3f, 0.3f, 0.15f, 18, C(1.0f, 0.88f, 0.35f), false);
    b.Pop();
}

void GameModels::Buoy(Mesh& m) {
    MeshBuilder b(m);
    // Each ring starts where the one below ends, in height and in radius. The last stops at y =
    // 0.8 with radius 0.24, exactly the base of the cone that follows.
    for (int i = 0; i < 4; ++i)
        b.Cylinder({0, -0.4f + static_cast<float>(i) * 0.3f, 0}, 0.4f - 0.04f * static_cast<float>(i),
                   0.36f - 0.04f * static_cast<float>(i), 0.3f, 10,
                   i % 2 ? kWhite : C(0.95f, 0.3f, 0.25f, 1.0f));
    b.Cylinder({0, 0.8f, 0}, 0.24f, 0.0f, 0.5f, 10, C(0.95f, 0.3f, 0.25f, 1.0f));
    b.Sphere({0, 1.35f, 0}, {0.1f, 0.1f, 0.1f}, 4, 6, C(1.0f, 0.95f, 0.5f));
}

void GameModels::Pier(Mesh& m) {
    MeshBuilder b(m);
    // Planks 0.55 deep at a spacing of 0.6 leave gaps of 0.05. The posts, 1.8 apart, therefore
    // stand at every third plank.
    for (int i = 0; i < 10; ++i)
        b.Box({0, 0.5f, static_cast<float>(i) * 0.6f}, {2.0f, 0.12f, 0.55f},
              i % 2 ? kWood : C(0.74f, 0.52f, 0.31f));
    for (int i = 0; i < 4; ++i)
        for (float s : {1.0f, -1.0f})
            b.Cylinder({s * 0.95f, -1.0f, static_cast<float>(i) * 1.8f}, 0.1f, 0.1f, 1.9f, 6, kDarkWood);
}

std::vector<GameModels::Model> GameModels::All() {
    // Lists the methods themselves, so no mesh is built here. The flag is true just for Sail, the
    // one model that adds a blend shape. A new model needs an entry here to be listed.
    return {
        {"BoatHull", BoatHull, false},   {"Sail", Sail, true},
        {"Fish", Fish, false},           {"Fish@Low", FishLow, false},
        {"Container", Container, false}, {"Fisherman", Fisherman, false},
        {"House", House, false},         {"Stall", Stall, false},
        {"Workshop", Workshop, false},   {"Island", Island, false},
        {"PalmTree", PalmTree, false},   {"Rock", Rock, false},
        {"Coin", Coin, false},           {"Buoy", Buoy, false},
        {"Pier", Pier, false},
    };
}

}  // namespace Corvale::Brinholt
