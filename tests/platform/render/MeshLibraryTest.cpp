/*
 * Holds the built-in meshes to the rules that drawing them relies on: matching array sizes,
 * indices in range, outward winding, a working blend shape and a lighter variant for distance. The
 * meshes come from the library by name, and pointers are compared because the library hands out
 * the same object again.
 */
#include <gtest/gtest.h>

#include "platform/render/MeshLibrary.h"

using namespace Platform;

TEST(MeshLibrary, EveryMeshIsWellFormed) {
    for (const std::string& name : MeshLibrary::Names()) {
        const Mesh* m = MeshLibrary::Find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_GT(m->TriangleCount(), 0u) << name;
        EXPECT_EQ(m->normals.size(), m->VertexCount()) << name;
        EXPECT_EQ(m->colors.size(), m->VertexCount()) << name;
        EXPECT_EQ(m->indices.size() % 3, 0u) << name;
        // Stops at the first bad index; one past the vertices would read outside the arrays, as
        // the winding test below does with positions.
        for (uint32_t i : m->indices) ASSERT_LT(i, m->VertexCount()) << name;
        EXPECT_FALSE(m->LocalBounds().Empty()) << name;
        for (const auto& bs : m->blendShapes) EXPECT_EQ(bs.positionDeltas.size(), m->VertexCount()) << name;
    }
    EXPECT_EQ(MeshLibrary::Find("NoSuchMesh"), nullptr);
    EXPECT_EQ(MeshLibrary::Find("Box"), MeshLibrary::Find("Box")) << "built once and kept";
}

// Closed convex primitives: every triangle must face away from the centre, or back-face culling
// would show their insides.
TEST(MeshLibrary, ConvexPrimitivesWindOutward) {
    for (const char* name : {"Box", "Sphere", "Capsule", "Cylinder", "Cone"}) {
        const Mesh* m = MeshLibrary::Find(name);
        Vector3 c = m->LocalBounds().center;
        int inward = 0;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            Vector3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                    d = m->positions[m->indices[t + 2]];
            Vector3 n = Vector3::Cross(b - a, d - a);
            // A triangle without area has no facing direction to judge.
            if (n.SqrMagnitude() < 1e-12f) continue;
            // In a convex shape an outward normal points the same way as the line from the centre
            // to the triangle. With the centre at the origin and corners (0,0,1), (1,0,1),
            // (0,1,1), the normal is (0,0,1) and the product is 1, so it faces out.
            if (Vector3::Dot(n, (a + b + d) / 3.0f - c) < 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << name;
    }
}

TEST(MeshLibrary, SailBlendShapeZeroFillsTheSail) {
    const Mesh* sail = MeshLibrary::Find("Sail");
    ASSERT_EQ(sail->blendShapes.size(), 1u);
    Mesh full, half;
    // Weights run to 100, so 50 must move each vertex half as far. The results go to separate
    // meshes, leaving the sail as the base to measure from.
    sail->ApplyBlendShapes({100}, full);
    sail->ApplyBlendShapes({50}, half);
    float maxDelta = 0;
    for (size_t i = 0; i < sail->VertexCount(); ++i) {
        float d = full.positions[i].x - sail->positions[i].x;
        // Starting from 0, this records movement towards +x alone; a sail filling the other way
        // would fail the last check.
        maxDelta = std::max(maxDelta, d);
        EXPECT_NEAR(half.positions[i].x - sail->positions[i].x, d * 0.5f, 1e-5);
    }
    EXPECT_GT(maxDelta, 0.5f);
}

TEST(MeshLibrary, FarFishVariantIsLighterAndOnlyForLibraryMeshes) {
    const Mesh* fish = MeshLibrary::Find("Fish");
    const Mesh* low = MeshLibrary::FindLow(fish);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low, MeshLibrary::Find("Fish@Low"));
    // For a fish of 1000 triangles, the variant may have 249 at most.
    EXPECT_LT(low->TriangleCount() * 4, fish->TriangleCount()) << "a quarter of the triangles at most";
    EXPECT_NEAR(low->LocalBounds().Size().z, fish->LocalBounds().Size().z, 0.1f) << "the same size";
    // There is no variant for a mesh without one, nor for a variant itself. The copy below shows
    // that the lookup goes by the object and not by its name.
    EXPECT_EQ(MeshLibrary::FindLow(MeshLibrary::Find("Box")), nullptr);
    EXPECT_EQ(MeshLibrary::FindLow(low), nullptr);
    Mesh copy = *fish;  // same name, not the library's
    EXPECT_EQ(MeshLibrary::FindLow(&copy), nullptr);
    // Faceted models share vertices; the sail keeps its own for the blend shape.
    EXPECT_TRUE(fish->flatShaded);
    EXPECT_FALSE(MeshLibrary::Find("Sail")->flatShaded);
    EXPECT_FALSE(MeshLibrary::Find("Sphere")->flatShaded);
}
