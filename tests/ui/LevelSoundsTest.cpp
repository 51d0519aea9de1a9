#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "boat/Boat.h"
#include "economy/BuildingBuyer.h"
#include "economy/Collectable.h"
#include "economy/FishStall.h"
#include "economy/UpgradeScreen.h"
#include "fishing/Fish.h"
#include "fishing/FishData.h"
#include "fishing/Fishermen.h"
#include "flow/LevelManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiSystem.h"
#include "support/AudioRecording.h"
#include "support/GameStartFixture.h"
#include "ui/SettingsScreen.h"
#include "ui/TapToPlay.h"
#include "ui/WinScreen.h"

using namespace Corvale::Brinholt;
using Platform::InputEvent;
using Platform::Vector3;

namespace {

// The game's own start-up into Level1, with the interface laid out (shortcuts see what covers
// their buttons) and the headless sound and vibration recorders bound.
class LevelSounds : public Testing::GameStartFixture {
protected:
    void SetUp() override {
        GameStartFixture::SetUp();
        engine->AddSystem(&ui);
        recording = std::make_unique<Testing::AudioRecording>();
    }
    void TearDown() override {
        recording.reset();
        engine->RemoveSystem(&ui);
        GameStartFixture::TearDown();
    }
    Platform::RecordingAudio& Recorded() { return recording->audio; }
    // Effects recorded since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> names = Recorded().EffectNames();
        std::vector<std::string> fresh(names.begin() + static_cast<std::ptrdiff_t>(taken), names.end());
        taken = names.size();
        return fresh;
    }
    void Press(const std::string& key) {
        Frame({InputEvent::KeyDown(key)});
        Frame({InputEvent::KeyUp(key)});
    }
    void PressPad(const std::string& button) {
        Frame({InputEvent::GamepadDown(button)});
        Frame({InputEvent::GamepadUp(button)});
    }
    // Points the joystick at the nearest fish the crew can catch each frame, until `done` (at most
    // a minute of frames); then lets go.
    bool ChaseFishUntil(const std::function<bool()>& done) {
        Boat* boat = engine->FindFirstObjectOfType<Boat>();
        Fishermen* crew = engine->FindFirstObjectOfType<Fishermen>();
        if (!boat || !crew) return false;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (done()) {
                Frame({InputEvent::Joystick(0, 0)});
                return true;
            }
            const Vector3 p = boat->GetTransform()->Position();
            Vector3 best{};
            float bestDistance = 1e9f;
            for (Fish* f : engine->FindObjectsOfType<Fish>()) {
                if (f->WasCaught() || f->FishData()->FishingPowerRequired > crew->FishingPower()) continue;
                const Vector3 d = f->GetTransform()->Position() - p;
                const float distance = std::sqrt(d.x * d.x + d.z * d.z);
                if (distance < bestDistance) bestDistance = distance, best = d;
            }
            const float len = std::max(bestDistance, 1e-3f);
            Frame({InputEvent::Joystick(best.x / len, best.z / len)});
        }
        return false;
    }
    bool Recorded(const std::string& name) const {
        for (auto& n : recording->audio.EffectNames())
            if (n == name) return true;
        return false;
    }

    Platform::UiSystem ui;
    std::unique_ptr<Testing::AudioRecording> recording;
    size_t taken = 0;
};

}  // namespace

// A scripted run of Level1 from the start to the win: each step, what it played.
TEST_F(LevelSounds, AScriptedRunFromStartToWinPlaysTheAuthoredSoundsInOrder) {
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> sounds;
        std::function<void()> check = [] {};
        // Coins the boat happens to pass over on the way (their own step raises one on purpose).
        bool ignoreCoins = false;
    };
    bool won = false;
    const std::vector<Step> steps = {
        {"the level loads", [&] { Start(); }, {}, [&] { EXPECT_EQ(Recorded().Music(), "SeaLoop"); }},
        {"Escape opens the settings", [&] { Press("Escape"); }, {"Click"}},
        {"Return presses the settings' Done", [&] { Press("Return"); }, {"Click"}},
        {"the gamepad's South starts the level",
         [&] { PressPad("South"); },
         {},
         [&] { EXPECT_FALSE(LevelManager::GameIsPaused()); }},
        {"the boat chases a fish until it lands",
         [&] {
             ASSERT_TRUE(ChaseFishUntil([&] { return Recorded("FishLands"); }));
             Frames(2);
         },
         // The line reels in from the caught fish and goes out to the next in range while the
         // catch flies into the container.
         {"LineCast", "FishCaught", "LineReel", "LineCast", "FishLands"},
         [] {},
         true},
        // The economy's events, raised as its sales, coins, sites and workshop raise them.
        {"a fish is sold at a stall", [&] { FishStall::OnFishSold.Raise(nullptr); }, {"CoinSale"}},
        {"a coin is picked up",
         [&] { CoinUI::Collectable::OnCollectableCollected.Raise(5, Vector3{}); },
         {"CoinPickup"}},
        {"two units are paid into a site",
         [&] {
             BuildingBuyer::OnLoseCurrency.Raise();
             BuildingBuyer::OnLoseCurrency.Raise();
         },
         {"CoinPay", "CoinPay"}},
        {"the site's price reaches zero",
         [&] { BuildingBuyer::OnPlayerMustMove.Raise(nullptr); },
         {"SiteComplete"}},
        {"an upgrade is bought", [&] { UpgradeScreen::OnUpgradeBought.Raise(); }, {"UpgradeBought"}},
        {"the level is won",
         [&] {
             LevelManager::WinGame();
             won = LevelManager::GameIsWon();
             Frames(2);
         },
         {"Win"}},
        {"the gamepad's South presses Next", [&] { PressPad("South"); }, {"Click"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        if (HasFatalFailure()) return;
        std::vector<std::string> played = Take();
        if (s.ignoreCoins) std::erase(played, "CoinPickup");
        EXPECT_EQ(played, s.sounds);
        s.check();
    }
    EXPECT_TRUE(won);
    EXPECT_EQ(Recorded().MusicStarts(), std::vector<std::string>{"SeaLoop"})
        << "one start, however often asked";
    // The catch, the completed site and the win vibrate.
    EXPECT_EQ(recording->haptics.pulses.size(), 3u);
    Frames(5);  // Next loads the level after this one
    EXPECT_NE(engine->ActiveScene()->Name(), "Level1");
}

TEST_F(LevelSounds, SettingsPauseTheLevelAndTheirSwitchesSilenceWhatTheyName) {
    Start();
    PressPad("South");
    ASSERT_FALSE(LevelManager::GameIsPaused());
    auto* settings = engine->FindFirstObjectOfType<SettingsScreen>();
    ASSERT_NE(settings, nullptr);
    PressPad("Start");
    EXPECT_TRUE(settings->IsOpen());
    EXPECT_TRUE(LevelManager::GameIsPaused());
    PressPad("South");  // the Done button, not anything under the panel
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_FALSE(LevelManager::GameIsPaused());
    Take();

    settings->Open();
    settings->ToggleSoundEffects();
    settings->ToggleMusic();
    settings->ToggleVibration();
    settings->Close();
    EXPECT_EQ(Recorded().Music(), "");
    LevelManager::WinGame();
    Frames(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(recording->haptics.pulses.empty());
    settings->ToggleMusic();
    EXPECT_EQ(Recorded().Music(), "SeaLoop");
}
