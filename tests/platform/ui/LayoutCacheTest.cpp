/*
 * Checks that the layout kept between frames stays correct after a change and is not computed
 * again without one. The fixture builds a small interface, and snapshots of it record the size and
 * world corners of each element under the canvas. The first test rebuilds that scene for every
 * kind of change, gives it a single frame to react, then forces a full layout and expects
 * identical placements. The second compares readings of a pass counter, using differences because
 * the count is not reset between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "support/UiFixture.h"

using namespace Platform;

namespace {

// Where an element ended up: its resolved size and its corners on the screen.
struct Placed {
    // Compared as well as reported: when equal boxes trade places, the positions in the row stay
    // the same and only the order of the names tells the change.
    std::string name;
    Vector2 size;
    Vector3 corners[4];
};

// A scaled screen canvas holding a stretched panel with a row of three boxes laid out by a group
// (and a fourth, hidden), a slider, and a corner panel with one box.
class LayoutCache : public Testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Equal to the scaler's reference resolution, so cases start unscaled; it also undoes the
        // size set by the screen size case.
        Screen::SetSize(1280, 720);
        // The first test calls SetUp repeatedly on one fixture object, and the old entries would
        // point at elements of a scene already torn down.
        boxes.clear();
        SceneObject* root = Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
        // With anchors spanning the parent, the size is a difference from it: 1280 - 40 by 720 -
        // 40 gives a panel of 1240 x 680.
        panel = Element("Panel", root, {-40, -40}, {0, 0}, {1, 1});
        row = Element("Row", panel->GetSceneObject(), {0, 80}, {0, 1}, {1, 1});
        row->GetSceneObject()->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
        for (const char* n : {"A", "B", "C", "E"})
            boxes.push_back(Element(n, row->GetSceneObject(), {100, 50}));
        // Box E stays in `boxes` as index 3, so that the enable case can switch it on.
        boxes.back()->GetSceneObject()->SetActive(false);
        RectTransform* bar = Element("Bar", panel->GetSceneObject(), {300, 20}, {0.5f, 0}, {0.5f, 0});
        RectTransform* fill = Element("Fill", bar->GetSceneObject(), {0, 0}, {0, 0}, {1, 1});
        slider = bar->GetSceneObject()->AddComponent<Slider>();
        slider->fillRect = fill;
        corner = Element("Corner", root, {200, 120}, {1, 0}, {1, 0});
        Element("D", corner->GetSceneObject(), {50, 50}, {0, 1}, {0, 1});
        // Lets the layout settle, so a snapshot taken right after SetUp is a valid state to
        // compare with.
        Frames(2);
    }
    // Passing true includes inactive elements, so hiding or showing a box does not change the
    // number of entries and a hidden box is compared too.
    std::vector<Placed> Snapshot() const {
        std::vector<Placed> out;
        for (RectTransform* rt : canvas->GetSceneObject()->GetComponentsInChildren<RectTransform>(true)) {
            Placed p{rt->GetSceneObject()->Name(), rt->Size(), {}};
            rt->GetWorldCorners(p.corners);
            out.push_back(p);
        }
        return out;
    }
    // Lengths and positions may differ by less than 1e-3 to absorb float rounding. `first`
    // receives the name of the first mismatch, but is left untouched when the lists differ in
    // length.
    static bool Same(const std::vector<Placed>& a, const std::vector<Placed>& b,
                     std::string* first = nullptr) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            bool same = a[i].name == b[i].name && (a[i].size - b[i].size).Magnitude() < 1e-3f;
            for (int k = 0; k < 4; ++k)
                same = same && (a[i].corners[k] - b[i].corners[k]).Magnitude() < 1e-3f;
            if (!same) {
                if (first) *first = a[i].name;
                return false;
            }
        }
        return true;
    }

public:  // for the cases' changes
    // The change functions reach these through a LayoutCache&, which protected members would not
    // allow from the test class derived from it. The objects belong to the scene, and SetUp points
    // the members at the new ones.
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* row = nullptr;
    RectTransform* corner = nullptr;
    std::vector<RectTransform*> boxes;
    Slider* slider = nullptr;
};

}  // namespace

TEST_F(LayoutCache, AfterEachKindOfChangeTheFramesLayoutEqualsOneFromScratch) {
    // `moves`: whether the change leaves anything elsewhere than before (a box moved inside a
    // layout group is put back).
    struct Case {
        const char* name;
        std::function<void(LayoutCache&)> change;
        bool moves = true;
    };
    const Case cases[] = {
        {"move inside a layout group",
         [](LayoutCache& t) {
             t.boxes[0]->GetTransform()->SetLocalPosition({30, 40, 0});
         },
         false},
        {"move an element",
         [](LayoutCache& t) {
             t.corner->SetAnchoredPosition({-15, 25});
         }},
        {"resize a parent",
         [](LayoutCache& t) {
             t.panel->SetSizeDelta({-300, -100});
         }},
        {"anchors",
         [](LayoutCache& t) {
             t.row->SetAnchors({0.2f, 0.5f}, {0.8f, 1});
         }},
        {"pivot",
         [](LayoutCache& t) {
             t.panel->SetPivot({0, 1});
         }},
        {"slider value", [](LayoutCache& t) { t.slider->SetValue(0.25f); }},
        {"re-parent",
         [](LayoutCache& t) { t.boxes[1]->GetTransform()->SetParent(t.corner->GetTransform(), false); }},
        {"re-order", [](LayoutCache& t) { t.boxes[2]->GetTransform()->SetAsFirstSibling(); }},
        {"disable", [](LayoutCache& t) { t.boxes[1]->GetSceneObject()->SetActive(false); }},
        {"enable", [](LayoutCache& t) { t.boxes[3]->GetSceneObject()->SetActive(true); }},
        {"disable the group",
         [](LayoutCache& t) {
             // With the group off nothing puts box A back, so the same move as in the first case
             // now lasts.
             t.row->GetComponent<HorizontalLayoutGroup>()->SetEnabled(false);
             t.boxes[0]->GetTransform()->SetLocalPosition({30, 40, 0});
         }},
        {"screen size", [](LayoutCache&) { Screen::SetSize(800, 600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps one change from affecting the next. The framework's
        // own SetUp and TearDown still pair up with the first and last calls here.
        TearDown();
        SetUp();
        const std::vector<Placed> before = Snapshot();
        c.change(*this);
        Frames(1);
        const std::vector<Placed> cached = Snapshot();
        // Guards the comparison below: a change that had no effect would otherwise pass it without
        // testing anything.
        EXPECT_EQ(!Same(before, cached), c.moves);
        canvas->UpdateLayout();
        std::string differs;
        EXPECT_TRUE(Same(cached, Snapshot(), &differs)) << "first difference at " << differs;
    }
}

TEST_F(LayoutCache, AnUnchangedInterfaceIsNotLaidOutAgain) {
    const uint64_t passes = Canvas::LayoutPassCount();
    Frames(10);
    EXPECT_EQ(Canvas::LayoutPassCount(), passes);
    // A change lays its canvas out once, however many times the frame asks.
    SceneObject* other = Create("World");
    other->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    // The new canvas takes its own first layout here, before the count is read, so that it is not
    // mistaken for a result of the panel's change.
    Frames(2);
    const uint64_t withTwo = Canvas::LayoutPassCount();
    panel->SetSizeDelta({-50, -50});
    Frames(3);
    // One pass for three frames and two canvases: the world canvas did not change and must not be
    // laid out with the other.
    EXPECT_EQ(Canvas::LayoutPassCount(), withTwo + 1);
}
