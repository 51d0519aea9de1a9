#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/InputFixture.h"
#include "ui/ProgressBarController.h"
#include "ui/ProgressionIcon.h"

using namespace Platform;
using namespace Corvale::Brinholt;
using Status = ProgressionIcon::IconStatus;

namespace {

// PresentationProgress on frames of 1/64 s.
class ProgressBar : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        UseFrameDelta(1.0f / 64.0f);
        ASSERT_TRUE(engine->LoadSceneImmediately("PresentationProgress"));
        Frames(1);
        bar = engine->FindFirstObjectOfType<ProgressBarController>();
        ASSERT_NE(bar, nullptr);
    }
    // Each icon's state as a letter: '-' inactive, 'n' normal, 'c' current, 'd' done; upper case
    // while its overlay of that state is shown.
    std::string States() {
        std::string s;
        for (int i = 0; i < bar->IconCount(); ++i) {
            ProgressionIcon* icon = bar->Icon(i);
            SceneObject* o = icon->GetSceneObject();
            Transform* t = o->GetTransform();
            bool done = t->GetChild(0)->GetSceneObject()->ActiveSelf(),
                 here = t->GetChild(1)->GetSceneObject()->ActiveSelf();
            char c = !o->ActiveSelf()                      ? '-'
                     : icon->Status() == Status::Completed ? 'd'
                     : icon->Status() == Status::Current   ? 'c'
                                                           : 'n';
            if ((c == 'd' && done) || (c == 'c' && here)) c = static_cast<char>(c - 32);
            s += c;
        }
        return s;
    }
    Color Tint(int i) { return bar->Icon(i)->GetComponent<Image>()->color; }
    ProgressBarController* bar = nullptr;
};

const Color kDone{0, 1, 0, 1}, kNormal{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}, kHere{1, 1, 0, 1};

}  // namespace

TEST_F(ProgressBar, SetupShowsTheChapterWithIconCentresWhereTheFillEnds) {
    bar->Setup(5);
    EXPECT_EQ(States(), "nnnnn-");
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0);
    SceneObject* icons = bar->GetTransform()->GetChild(1)->GetSceneObject();
    EXPECT_FLOAT_EQ(icons->GetComponent<HorizontalLayoutGroup>()->spacing, 100);  // 800 / 4 - 100
    Frames(1);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(bar->Icon(i)->GetTransform()->LocalPosition().x -
                        bar->Icon(i - 1)->GetTransform()->LocalPosition().x,
                    200, 0.01f);
    // The fill (800 wide, centred) starts at the centre of the first icon and ends at the last's.
    EXPECT_NEAR(bar->Icon(0)->GetTransform()->LocalPosition().x, -400, 0.01f);
    EXPECT_NEAR(bar->Icon(4)->GetTransform()->LocalPosition().x, 400, 0.01f);
    EXPECT_EQ(bar->Icon(0)->GetComponent<Image>()->sprite, "Star");
    bar->Setup(2);
    EXPECT_FLOAT_EQ(icons->GetComponent<HorizontalLayoutGroup>()->spacing, 700);
    EXPECT_EQ(States(), "nn----");
}

TEST_F(ProgressBar, TheCurrentLevelIsShownAtOnce) {
    struct Case {
        int level;
        std::string states;
        float fill;
    };
    for (const Case& c :
         {Case{-3, "Cnnnn-", 0}, Case{0, "Cnnnn-", 0}, Case{2, "DDCnn-", 0.5f}, Case{4, "DDDDC-", 1}}) {
        bar->Setup(5);
        bar->GetSceneObject()->SetActive(false);
        bar->SetCurrentLevel(c.level);
        EXPECT_EQ(States(), c.states) << c.level;
        EXPECT_FLOAT_EQ(bar->FillAmount(), c.fill) << c.level;
        EXPECT_TRUE(bar->GetSceneObject()->ActiveSelf());
    }
    EXPECT_EQ(Tint(0), kDone);
    EXPECT_EQ(Tint(4), kHere);
}

TEST_F(ProgressBar, TheNextLevelAnimationCompletesSlidesThenMovesTheMarker) {
    bar->Setup(5);
    bar->SetCurrentLevel(0);
    int finished = 0;
    bar->OnFinishBarAnimation = [&] { ++finished; };
    bar->AnimateNextLevel(0, 1);
    // Frame k at k / 64 s: a 0.1 s wait, the completion, 0.1 s, a 0.5 s slide, 0.25 s, the move.
    std::vector<std::string> states;
    std::vector<float> fills;
    for (int k = 1; k <= 64; ++k) {
        Frames(1);
        states.push_back(States());
        fills.push_back(bar->FillAmount());
        if (k == 60) {
            EXPECT_EQ(finished, 0);
        }
    }
    EXPECT_EQ(states[5], "Cnnnn-");  // frame 6, 0.094 s
    EXPECT_EQ(states[6], "Dnnnn-");  // frame 7, 0.109 s: completed
    EXPECT_FLOAT_EQ(fills[13], 0);   // frame 14: the slide starts
    EXPECT_FLOAT_EQ(fills[29], 0.125f);
    EXPECT_FLOAT_EQ(fills[44], 0.25f * 31 / 32);
    EXPECT_FLOAT_EQ(fills[45], 0.25f);  // exactly at the end of the slide
    EXPECT_EQ(states[59], "Dnnnn-");    // frame 60: still 0.25 s after the slide
    EXPECT_EQ(states.back(), "DCnnn-");
    EXPECT_EQ(Tint(0), kDone);
    EXPECT_EQ(Tint(1), kHere);
    EXPECT_EQ(Tint(2), kNormal);
    EXPECT_EQ(finished, 1);
}

TEST_F(ProgressBar, AnimatingToTheFirstStageCompletesNothingAndHidingNeverLowersAStatus) {
    bar->Setup(3);
    bar->SetCurrentLevel(2);
    ASSERT_EQ(States(), "DDC---");
    bar->AnimateNextLevel(2, 0);
    Frames(70);
    // Icon 2 is not completed; losing its marker leaves it Current; icon 0 becomes Current again.
    EXPECT_EQ(States(), "CDc---");
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0);
    EXPECT_EQ(Tint(2), kHere);
}
