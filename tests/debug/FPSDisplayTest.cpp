/*
 * Checks a frame-rate display from its arithmetic up to the text in its labels, then a window that
 * hides and shows its children. The fixture wires a display to four labels, and the tests feed
 * RecordFrame by hand, so elapsed time, real time and frame length are plain arguments and no test
 * waits on a clock. The window tests use the engine's scene objects but no display.
 */
#include <gtest/gtest.h>

#include "debug/FPSDisplay.h"
#include "debug/FPSDisplayWindow.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineFixture.h"

using namespace Platform;
using CorvaleUtils::FPSDisplay;
using CorvaleUtils::FPSDisplayWindow;

namespace {

class FPSDisplayTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject* o = Create("Panel");
        display = o->AddComponent<FPSDisplay>();
        // Each label starts as "--", text the display never formats, so a label still reading that
        // has not been refreshed.
        for (auto* ref : {&display->fpsValue, &display->averageValue, &display->tenPercentValue,
                          &display->onePercentValue}) {
            SceneObject* l = Create("Label");
            auto* label = l->AddComponent<TextLabel>();
            label->SetText("--");
            *ref = label;
        }
    }
    std::string Text(const Ref<TextLabel>& l) const { return l->Text(); }
    FPSDisplay* display = nullptr;
};

}  // namespace

TEST(FPSArithmetic, MeansLowCountsAndTheFormat) {
    const std::vector<float> frames{0.04f, 0.03f, 0.02f, 0.01f};
    // 4 frames over 0.10 s give 40; averaging the rates 25, 33.3, 50 and 100 would give about 52.
    EXPECT_FLOAT_EQ(FPSDisplay::GetMean(frames), 40.0f) << "frames over total time, not the mean of rates";
    struct Case {
        size_t n, ten, one;
    };
    // The count rounds up, so a short record still has one slow frame to average: 101 frames give
    // 11 and 2.
    for (const Case& c :
         {Case{4, 1, 1}, Case{250, 25, 3}, Case{30, 3, 1}, Case{100, 10, 1}, Case{101, 11, 2}}) {
        EXPECT_EQ(FPSDisplay::LowCount(c.n, 10), c.ten) << c.n;
        EXPECT_EQ(FPSDisplay::LowCount(c.n, 100), c.one) << c.n;
    }
    EXPECT_EQ(FPSDisplay::Format(60), "60.0");
    EXPECT_EQ(FPSDisplay::Format(7.5f), "07.5");
    EXPECT_EQ(FPSDisplay::Format(144.5f), "144.5");
}

TEST_F(FPSDisplayTest, RecordsAfterTheIgnoreTimeAndShowsTheLows) {
    // Below the ignore time nothing is recorded and no label changes.
    display->RecordFrame(0.5f, 2.0f, 0.02f);
    EXPECT_TRUE(display->AllFrameTimes().empty());
    EXPECT_EQ(Text(display->fpsValue), "--");
    EXPECT_GE(display->AllFrameTimes().capacity(), 4096u);

    // 10, 20, 30 and 40 ms; the lows refresh at the first frame past one second of real time.
    display->RecordFrame(1.0f, 0.30f, 0.01f);
    // The ignored call carried a real time of 2.0, so a refresh at 0.30 also shows that it left
    // the refresh timer alone.
    EXPECT_EQ(Text(display->fpsValue), "100.0") << "the current rate refreshes past 0.25 s";
    EXPECT_EQ(Text(display->averageValue), "--");
    display->RecordFrame(1.1f, 0.40f, 0.02f);
    EXPECT_EQ(Text(display->fpsValue), "100.0") << "not yet 0.25 s since the last refresh";
    display->RecordFrame(1.2f, 0.60f, 0.03f);
    display->RecordFrame(1.3f, 1.05f, 0.04f);
    EXPECT_EQ(Text(display->averageValue), "40.0");
    EXPECT_EQ(Text(display->tenPercentValue), "25.0");
    // With four frames both lows cover just the slowest one, and 1 / 0.04 is 25.
    EXPECT_EQ(Text(display->onePercentValue), "25.0");
    EXPECT_EQ(display->AllFrameTimes(), (std::vector<float>{0.04f, 0.03f, 0.02f, 0.01f}))
        << "kept sorted, slowest first";
}

TEST_F(FPSDisplayTest, ALongRecordAveragesTheSlowestEntries) {
    // 250 frames: 3 of 50 ms, 22 of 20 ms, the rest 10 ms; the 10 % low is those 25, the 1 % low the 3.
    float t = 0;
    for (int i = 0; i < 250; ++i) {
        float d = i < 3 ? 0.05f : i < 25 ? 0.02f : 0.01f;
        t += d;
        // Real time stands at 0.5 until the last frame jumps to 5.0, so the lows are first
        // computed over all 250 entries.
        display->RecordFrame(2.0f, i == 249 ? 5.0f : 0.5f, d);
    }
    // 3 frames over 0.15 s make 20; the 10 % low is 25 over 0.59 s, about 42.4.
    EXPECT_EQ(Text(display->onePercentValue), "20.0");
    EXPECT_EQ(Text(display->tenPercentValue), FPSDisplay::Format(25.0f / (3 * 0.05f + 22 * 0.02f)));
    EXPECT_EQ(Text(display->averageValue), FPSDisplay::Format(250.0f / t));
}

TEST_F(FPSDisplayTest, OneWindowTogglesItsChildren) {
    SceneObject* w = Create("Window");
    auto* window = w->AddComponent<FPSDisplayWindow>();
    SceneObject* a = Create("A");
    SceneObject* b = Create("B");
    a->GetTransform()->SetParent(w->GetTransform());
    b->GetTransform()->SetParent(w->GetTransform());
    SceneObject* w2 = Create("Second");
    w2->AddComponent<FPSDisplayWindow>();
    EXPECT_EQ(w2->GetComponent<FPSDisplayWindow>(), nullptr) << "a second window removes its own component";
    EXPECT_FALSE(w2->IsDestroyed());
    EXPECT_EQ(FPSDisplayWindow::Instance(), window);

    FPSDisplayWindow::Toggle();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    // With a hidden and b shown, flipping each child would hide b, and following b would hide
    // both.
    b->SetActive(true);  // only the first child decides
    FPSDisplayWindow::Toggle();
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}
