#include <gtest/gtest.h>

#include "platform/render/DrawList.h"

using Platform::DrawList;
using Platform::Vector2;
using Platform::Vector3;

namespace {
void AddQuad(DrawList& m) {
    const Vector3 p[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const Vector2 uv[4] = {};
    m.Quad(p, uv, 0xFFFFFFFFu);
}
}  // namespace

// The renderer draws a list run by run from its clips. Triangles added before the first clip (the
// world's lines, shadows and particles, ahead of a world canvas) must start a run of their own, or
// they are never drawn.
TEST(DrawList, TrianglesBeforeTheFirstClipFormAnUnclippedRunFromVertexZero) {
    DrawList m;
    AddQuad(m);
    m.SetClip(true, {0, 0}, {10, 10});
    AddQuad(m);
    ASSERT_EQ(m.clips.size(), 2u);
    EXPECT_EQ(m.clips[0].firstVertex, 0u);
    EXPECT_FALSE(m.clips[0].enabled);
    EXPECT_EQ(m.clips[1].firstVertex, 6u);
    EXPECT_TRUE(m.clips[1].enabled);

    DrawList empty;
    empty.SetClip(false);
    AddQuad(empty);
    ASSERT_EQ(empty.clips.size(), 1u);
    EXPECT_EQ(empty.clips[0].firstVertex, 0u);
}
