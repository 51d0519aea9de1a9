/*
 * Plays splash scenes frame by frame and checks the order and timing of the logo fades and of the
 * game scene's load. Run loads a scene and records a Frame after each step, and the tests then
 * search that recording instead of checking while the scene plays. FrameOf turns an event into a
 * frame index, which ties the events to the logo alphas and to game time.
 */
#include <gtest/gtest.h>

#include "flow/FlowTestSupport.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"

using namespace Platform;
using namespace FlowTesting;

namespace {

// A snapshot taken after one frame. The alphas follow the order of the logo names given to Run,
// and the events are those logged since the previous snapshot.
struct Frame {
    float time;
    std::vector<float> alphas;
    std::vector<std::string> events;
    std::string scene;
};

class Splash : public FlowFixture {
protected:
    // Runs `frames` frames from the splash scene `name`, sampling the logos' alphas after each.
    std::vector<Frame> Run(const std::string& name, const std::vector<std::string>& logos, int frames) {
        EXPECT_TRUE(engine->LoadSceneImmediately(name));
        // Recording goes on after the game scene has replaced the splash and its logos are gone.
        // The Refs then test false, and the sample becomes -1 instead of a read through a stale
        // pointer.
        std::vector<Ref<CanvasGroup>> groups;
        for (auto& l : logos) groups.emplace_back(engine->FindObject(l)->GetComponent<CanvasGroup>());
        std::vector<Frame> out;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            Frame f{Time::GameTime(), {}, events.Take(), ActiveSceneName()};
            for (auto& g : groups) f.alphas.push_back(g ? g->Alpha() : -1.0f);
            out.push_back(f);
        }
        return out;
    }
    // Gives the first frame that holds the event, or -1 if it never came.
    static int FrameOf(const std::vector<Frame>& frames, const std::string& event) {
        for (size_t i = 0; i < frames.size(); ++i)
            for (auto& e : frames[i].events)
                if (e == event) return static_cast<int>(i);
        return -1;
    }
    EventLog events;
};

}  // namespace

TEST_F(Splash, LogosFadeOneAfterTheOtherThenTheGameSceneLoads) {
    auto frames = Run("FlowSplash", {"Studio", "Publisher"}, 120);
    const int started = FrameOf(frames, "SplashStarted");
    const int showed = FrameOf(frames, "AllLogosShowed");
    const int gameCreated = FrameOf(frames, "Initialization");
    ASSERT_EQ(started, 1);  // one frame after the scene started, so every component has joined
    // Together with the check above, these two also rule out -1, so the indexes can be used on the
    // recording below.
    ASSERT_GT(showed, started);
    ASSERT_GT(gameCreated, showed);

    for (auto& f : frames) EXPECT_FALSE(f.alphas[0] > 0 && f.alphas[1] > 0) << "two logos at t=" << f.time;

    // The studio logo: rises, holds at its last fade-in value (below 1), restarts the fade-out at 1,
    // ends at 0; only then does the publisher logo begin.
    std::vector<float> studio;
    for (int i = started; i < showed; ++i) studio.push_back(frames[static_cast<size_t>(i)].alphas[0]);
    // Climbs while each sample is strictly higher than the one before, so it stops on the last
    // fade-in value, where the hold begins.
    size_t peak = 0;
    while (peak + 1 < studio.size() && studio[peak + 1] > studio[peak]) ++peak;
    const float held = studio[peak];
    EXPECT_GT(held, 0.5f);
    EXPECT_LT(held, 1.0f);
    // Exact float comparison works here because the alpha does not change during the hold.
    size_t holdEnd = peak;
    while (holdEnd + 1 < studio.size() && studio[holdEnd + 1] == held) ++holdEnd;
    // 0.2 s at 60 frames per second is 12 frames; asking for 10 leaves room at both ends.
    EXPECT_GE(holdEnd - peak, 10u);  // 0.2 s of hold at 1/60 s frames
    ASSERT_LT(holdEnd + 1, studio.size());
    EXPECT_FLOAT_EQ(studio[holdEnd + 1], 1.0f);
    size_t studioEnd = holdEnd + 1;
    while (studioEnd < studio.size() && studio[studioEnd] > 0) ++studioEnd;
    ASSERT_LT(studioEnd, studio.size());
    // This is an index into all frames, while studioEnd counts from the frame called started, so
    // the comparison below adds that offset. If the publisher logo never shows, -1 fails the
    // comparison.
    const int publisherBegins = [&] {
        for (int i = started; i < showed; ++i)
            if (frames[static_cast<size_t>(i)].alphas[1] > 0) return i;
        return -1;
    }();
    EXPECT_GT(publisherBegins, started + static_cast<int>(studioEnd));
    EXPECT_EQ(frames[static_cast<size_t>(showed)].alphas[1], 0.0f);  // raised right after the last fade-out

    // The load follows secondsAfterLogosToLoad (0.2) + 0.1 s after the last logo.
    const float waited =
        frames[static_cast<size_t>(gameCreated)].time - frames[static_cast<size_t>(showed)].time;
    EXPECT_GE(waited, 0.3f - 1e-4f);
    // Allows two and a half frames on top of the wait, about 0.342 s in all, since the load can
    // only be seen at a frame boundary.
    EXPECT_LE(waited, 0.3f + 2.5f / 60.0f);
    EXPECT_EQ(frames[static_cast<size_t>(gameCreated)].scene, "FlowGame");
}

TEST_F(Splash, WithoutLogosBothEventsComeInOneFrameAndTheLoadFollowsTheWait) {
    auto frames = Run("FlowSplashEmpty", {}, 60);
    const int started = FrameOf(frames, "SplashStarted");
    EXPECT_EQ(started, FrameOf(frames, "AllLogosShowed"));
    EXPECT_EQ(frames[static_cast<size_t>(started)].events,
              (std::vector<std::string>{"SplashStarted", "AllLogosShowed"}));
    const int gameCreated = FrameOf(frames, "Initialization");
    ASSERT_GT(gameCreated, started);
    const float waited =
        frames[static_cast<size_t>(gameCreated)].time - frames[static_cast<size_t>(started)].time;
    EXPECT_GE(waited, 0.4f - 1e-4f);  // secondsAfterLogosToLoad 0.3 + 0.1
    EXPECT_LE(waited, 0.4f + 2.5f / 60.0f);
}

TEST_F(Splash, ZeroFadeDurationFadesInOneFrame) {
    auto frames = Run("FlowSplashInstantFades", {"Logo"}, 30);
    int opaque = 0;
    for (auto& f : frames) {
        // Once another scene is active the logo is gone and its sample is -1, which the check
        // below would reject.
        if (f.scene != "FlowSplashInstantFades") break;
        EXPECT_TRUE(f.alphas[0] == 0.0f || f.alphas[0] == 1.0f) << f.alphas[0];
        opaque += f.alphas[0] == 1.0f;
    }
    EXPECT_EQ(opaque, 1);  // the fade-out's first (and only) frame
    EXPECT_GE(FrameOf(frames, "AllLogosShowed"), 0);
}

TEST_F(Splash, LogosStartInvisible) {
    ASSERT_TRUE(engine->LoadSceneImmediately("FlowSplash"));
    // The fade test finds SplashStarted in the second frame, so after one frame no fade has begun
    // and the 0 is the starting value.
    Frames(1);
    EXPECT_EQ(engine->FindObject("Publisher")->GetComponent<CanvasGroup>()->Alpha(), 0.0f);
}
