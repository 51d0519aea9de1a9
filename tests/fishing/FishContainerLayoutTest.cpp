#include <gtest/gtest.h>

#include "fishing/FishContainer.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

using namespace Corvale::Brinholt;
using Platform::Vector2Int;
using Platform::Vector3;

namespace {

class ContainerLayout : public Testing::EngineFixture {
protected:
    // A container laid out on `base` with unit cells and the hold's corner at the origin, so a
    // cell's position is its grid coordinates plus one half.
    FishContainer* Make(StackType type, Vector2Int base) {
        FishContainer* c = Create("Container")->AddComponent<FishContainer>();
        c->SetUpLayout(type, base, Vector3::One(), Vector3::Zero());
        return c;
    }
    static Vector3 Cell(Vector3 position) { return position - Vector3(0.5f, 0.5f, 0.5f); }
    Testing::LogCapture log;
};

void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

}  // namespace

TEST_F(ContainerLayout, PyramidLayersAndCapacityForSmallBases) {
    struct Case {
        Vector2Int base;
        int layers, capacity, boxCells;
    } cases[] = {
        {{1, 1}, 1, 1, 1},   {{2, 1}, 1, 2, 2},   {{2, 2}, 1, 4, 4},   {{3, 1}, 2, 4, 6},
        {{3, 2}, 2, 7, 12},  {{2, 3}, 2, 7, 12},  {{3, 3}, 2, 10, 18}, {{4, 2}, 2, 10, 16},
        {{2, 4}, 2, 10, 16}, {{5, 2}, 3, 14, 30}, {{5, 3}, 3, 19, 45}, {{4, 4}, 2, 20, 32},
    };
    for (const Case& c : cases) {
        const std::string name = c.base.ToString();
        FishContainer* box = Make(StackType::Box, c.base);
        FishContainer* pyramid = Make(StackType::Piramid, c.base);
        EXPECT_EQ(box->Dimensions().y, c.layers) << name;
        // The capacity is the pyramid's whatever the layout.
        EXPECT_EQ(box->PiramidStackLimit(), c.capacity) << name;
        EXPECT_EQ(pyramid->PiramidStackLimit(), c.capacity) << name;
        EXPECT_EQ(box->Dimensions().x * box->Dimensions().y * box->Dimensions().z, c.boxCells) << name;
    }
}

TEST_F(ContainerLayout, PyramidCellsFillRowsAlongZAndCentreUpperLayers) {
    struct Case {
        Vector2Int base;
        std::vector<std::pair<int, Vector3>> cells;  // in order: index, expected cell
    } cases[] = {
        // Default base: a 3 x 3 floor and the apex in the middle; no shift ever applies.
        {{3, 3},
         {{0, {0, 0, 0}},
          {1, {0, 0, 1}},
          {2, {0, 0, 2}},
          {3, {1, 0, 0}},
          {4, {1, 0, 1}},
          {5, {1, 0, 2}},
          {6, {2, 0, 0}},
          {7, {2, 0, 1}},
          {8, {2, 0, 2}},
          {9, {1, 1, 1}},
          {0, {0, 0, 0}}}},
        // The second layer of a 4 x 2 base is shifted half a cell in z, once and for good: a
        // refilled floor keeps the shift.
        {{4, 2},
         {{0, {0, 0, 0}},
          {1, {0, 0, 1}},
          {7, {3, 0, 1}},
          {8, {1, 1, 0.5f}},
          {9, {2, 1, 0.5f}},
          {0, {0, 0, -0.5f}}}},
        {{2, 3}, {{6, {0.5f, 1, 1}}}},
        // Past the capacity the pyramid goes on in one-cell layers, centred on an even base.
        {{4, 4}, {{16, {1, 1, 1}}, {17, {1, 1, 2}}, {18, {2, 1, 1}}, {19, {2, 1, 2}}, {20, {1.5f, 2, 1.5f}}}},
    };
    for (const Case& c : cases) {
        FishContainer* pyramid = Make(StackType::Piramid, c.base);
        for (auto& [index, cell] : c.cells)
            ExpectNear(Cell(pyramid->GetFishPosition(index)), cell,
                       c.base.ToString() + " #" + std::to_string(index));
    }
}

TEST_F(ContainerLayout, BoxCellsFillRowsAlongXThenZThenUp) {
    FishContainer* box = Make(StackType::Box, {3, 3});
    const std::pair<int, Vector3> cells[] = {{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {2, 0, 0}},
                                             {3, {0, 0, 1}}, {9, {0, 1, 0}}, {18, {0, 2, 0}}};
    for (auto& [index, cell] : cells)
        ExpectNear(Cell(box->GetFishPosition(index)), cell, "#" + std::to_string(index));
}

TEST_F(ContainerLayout, CellCentresCountFromTheHoldsMinimumCorner) {
    FishContainer* box = Create("Container")->AddComponent<FishContainer>();
    box->SetUpLayout(StackType::Box, {3, 3}, {0.5f, 0.2f, 1.0f}, {-0.75f, -0.2f, -1.5f});
    // Cell (1, 0, 2) of the box is index 1 + 2 x 3 = 7.
    ExpectNear(box->GetFishPosition(7), {0.0f, -0.1f, 1.0f}, "cell (1, 0, 2)");
}
