#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/Collectable.h"
#include "economy/CurrencyManager.h"
#include "economy/FishStall.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/TextLabel.h"
#include "support/InputFixture.h"
#include "utils/TextLabelExtensions.h"

using namespace Platform;
using Corvale::Brinholt::CurrencyManager;

namespace {

// An object by its path of names from an active root; the rest of the path may be inactive.
SceneObject* Find(Engine& engine, const std::string& path) {
    size_t slash = path.find('/');
    SceneObject* o = engine.FindObject(path.substr(0, slash));
    while (o && slash != std::string::npos) {
        size_t next = path.find('/', slash + 1);
        std::string name =
            path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        SceneObject* child = nullptr;
        for (Transform* t : o->GetTransform()->Children())
            if (t->GetSceneObject()->Name() == name) child = t->GetSceneObject();
        o = child;
        slash = next;
    }
    return o;
}

// The counter of PresentationHud on frames of 1/64 s, so elapsed times are exact.
class CurrencyDisplay : public Testing::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        UseFrameDelta(1.0f / 64.0f);
        ASSERT_TRUE(engine->LoadSceneImmediately("PresentationHud"));
        Frames(1);
        counter = Find(*engine, "Canvas/Counter");
        animator = counter->GetComponent<Animator>();
        animator->ResetTrigger("Increasing");
        amount = Find(*engine, "Canvas/Counter/Amount")->GetComponent<TextLabel>();
    }
    std::string Label() { return amount->Text(); }
    std::string Label(const char* path) { return Find(*engine, path)->GetComponent<TextLabel>()->Text(); }
    // Runs `frames` frames; the label after each and whether "Increasing" was set in it.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            shown.push_back(Label());
            increasing.push_back(animator->GetTrigger("Increasing"));
            animator->ResetTrigger("Increasing");
        }
    }
    SceneObject* counter = nullptr;
    Animator* animator = nullptr;
    TextLabel* amount = nullptr;
    std::vector<std::string> shown;
    std::vector<bool> increasing;
};

}  // namespace

TEST_F(CurrencyDisplay, TheLevelStartShowsTheAmountWithoutATrigger) {
    EXPECT_EQ(Label(), "0");
    Run(3);
    EXPECT_EQ(increasing, std::vector<bool>(3, false));
}

TEST_F(CurrencyDisplay, CountsUpInTruncatedStepsAndShowsTheNewAmountAfterTheTime) {
    CurrencyManager::SetCurrency(10);
    EXPECT_EQ(Label(), "0");  // the first step runs at once
    Run(70);
    // After frame k the elapsed time is k / 64 s.
    for (auto [k, text] : std::vector<std::pair<int, const char*>>{
             {1, "0"}, {35, "5"}, {36, "5"}, {63, "9"}, {64, "10"}, {70, "10"}})
        EXPECT_EQ(shown[static_cast<size_t>(k - 1)], text) << "frame " << k;
    // "Increasing" in every step after the first, the last (frame 65, when the count ends) included.
    std::vector<bool> expected(70, false);
    std::fill(expected.begin(), expected.begin() + 65, true);
    EXPECT_EQ(increasing, expected);
}

TEST_F(CurrencyDisplay, CountsDownWithoutTheIncreaseTrigger) {
    CurrencyManager::SetCurrency(10);
    Run(70);
    shown.clear();
    increasing.clear();
    CurrencyManager::SetCurrency(0);
    EXPECT_EQ(Label(), "10");
    Run(66);
    EXPECT_EQ(shown[2], "9");   // 0.047 s: 10 - 0.47 truncates to 9
    EXPECT_EQ(shown[34], "4");  // 0.547 s
    EXPECT_EQ(shown.back(), "0");
    EXPECT_EQ(increasing, std::vector<bool>(66, false));
}

TEST_F(CurrencyDisplay, EachPaymentRestartsTheCountFromTheAmountBeforeIt) {
    CurrencyManager::SetCurrency(10);
    Run(20);
    ASSERT_EQ(shown.back(), "3");
    CurrencyManager::SetCurrency(15);
    EXPECT_EQ(Label(), "10");  // from the event's old amount, not from the 3 on the screen
    Run(10);
    CurrencyManager::SetCurrency(20);
    EXPECT_EQ(Label(), "15");
    Run(70);
    EXPECT_EQ(shown.back(), "20");
}

TEST_F(CurrencyDisplay, AnInactiveCounterTakesChangesAtOnceWithoutTriggers) {
    // Inactive by itself, and under an inactive parent: either way no count could run.
    for (SceneObject* off : {counter, Find(*engine, "Canvas")}) {
        off->SetActive(false);
        CurrencyManager::SetCurrency(CurrencyManager::Currency() + 42);
        EXPECT_EQ(Label(), std::to_string(CurrencyManager::Currency()));
        EXPECT_FALSE(animator->GetTrigger("Increasing"));
        off->SetActive(true);
    }
}

TEST_F(CurrencyDisplay, WithoutAutoUpdateChangesLeaveTheLabel) {
    CurrencyManager::SetCurrency(10);
    Frames(70);
    EXPECT_EQ(Label("Canvas/Manual/Amount"), "?");
    EXPECT_EQ(Label(), "10");
}

TEST_F(CurrencyDisplay, APaymentDuringAFlightLeavesTheCoinsToStopThemselves) {
    auto* coins = Find(*engine, "Canvas/Coins");
    CurrencyManager::OnCurrencyFly.Raise(5, Vector3(0, 0, 10));  // 5 coins at 20 a second: 0.25 s
    auto* ps = coins->GetComponent<ParticleSystem>();
    EXPECT_TRUE(coins->ActiveSelf());
    EXPECT_TRUE(ps->IsEmitting());
    Frames(4);
    CurrencyManager::SetCurrency(3);  // the payment arrives while the coins fly
    Frames(8);
    EXPECT_TRUE(ps->IsEmitting());
    Frames(6);  // 16 frames of 1/64 s: the flight's own stop
    EXPECT_FALSE(ps->IsEmitting());
}

TEST_F(CurrencyDisplay, APickedUpCoinPopsUpItsValueAndSalesPlayTheCounter) {
    SceneObject* holder = Find(*engine, "Canvas/Popup/Holder");
    EXPECT_FALSE(holder->ActiveSelf());  // hidden at initialisation
    Corvale::Brinholt::CoinUI::Collectable::OnCollectableCollected.Raise(1, Vector3(3, 0, 4));
    EXPECT_TRUE(holder->ActiveSelf());
    EXPECT_EQ(Label("Canvas/Popup/Holder/Value"), "+1");
    EXPECT_TRUE(Find(*engine, "Canvas/Popup")->GetComponent<Animator>()->GetTrigger("punch"));
    Corvale::Brinholt::FishStall::OnFishSold.Raise(nullptr);
    EXPECT_TRUE(animator->GetTrigger("Increasing"));
}

TEST_F(CurrencyDisplay, TheLabelExtensionRoundsHalvesToEvenAndEndsInclusively) {
    // The label of the counter that does not count by itself.
    auto* label = Find(*engine, "Canvas/Manual/Amount")->GetComponent<TextLabel>();
    std::vector<std::string> seen;
    label->StartRoutine(TextLabelExtensions::AnimateValueChange(label, 0, 10, 1.0f));
    seen.push_back(label->Text());
    for (int k = 1; k <= 66; ++k) {
        Frames(1);
        seen.push_back(label->Text());
    }
    EXPECT_EQ(seen[0], "0");
    EXPECT_EQ(seen[16], "2");   // 2.5 goes to the even 2
    EXPECT_EQ(seen[48], "8");   // 7.5 goes to the even 8
    EXPECT_EQ(seen[35], "5");   // 5.47 to the nearest
    EXPECT_EQ(seen[64], "10");  // at the very end time the count is still running: 10 from the fraction
    EXPECT_EQ(seen[66], "10");
    // A duration of zero shows the new value at once.
    label->StartRoutine(TextLabelExtensions::AnimateValueChange(label, 4, 9, 0.0f));
    EXPECT_EQ(label->Text(), "9");
}
