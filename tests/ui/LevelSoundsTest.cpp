#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
#include "platform/core/StaticEventCatalogue.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiSystem.h"
#include "support/AudioRecording.h"
#include "support/GameStartFixture.h"
#include "support/Level1Player.h"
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
        {"a sold fish pays at a stall", [&] { FishStall::OnFishPaid.Raise(nullptr); }, {"CoinSale"}},
        {"a coin is picked up",
         [&] { CoinUI::Collectable::OnCollectableCollected.Raise(5, Vector3{}); },
         {"CoinPickup"}},
        {"two units are paid into a site",
         [&] {
             BuildingBuyer::OnLoseCurrency.Raise();
             Frames(1);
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

namespace {

// The whole play of Level 1 from the first drag to the win (the casual player of the economy's
// play test), with the sound and vibration recorders bound.
class LevelSoundsInPlay : public Testing::Level1FullPlay {
protected:
    void SetUp() override {
        Level1FullPlay::SetUp();
        recording = std::make_unique<Testing::AudioRecording>();
    }
    void TearDown() override {
        recording.reset();
        Level1FullPlay::TearDown();
    }
    std::unique_ptr<Testing::AudioRecording> recording;
};

}  // namespace

// Each game event of a real play sounds once, in the frame it is raised: a sale per fish paid at
// the counter, one tick per unit paid into a site, and the milestones in the order they happen.
TEST_F(LevelSoundsInPlay, APlayToTheWinSoundsEveryEventOnceInItsFrame) {
    struct Row {
        const char* event;
        const char* sound;
        int count = -1;  // how often the play raises it, when the play fixes that
    };
    int sitePrices = 0;
    Start();
    for (const char* name : kSites) sitePrices += Site(name)->BuildingCost();
    const std::vector<Row> table = {
        {"Fish.OnCaught", "FishCaught"},
        {"FishContainer.OnFishReachContainer", "FishLands"},
        {"FishStall.OnFishPaid", "CoinSale"},
        {"Collectable.OnCollectableCollected", "CoinPickup"},
        {"BuildingBuyer.OnLoseCurrency", "CoinPay", sitePrices},
        {"BuildingBuyer.OnPlayerMustMove", "SiteComplete", 4},
        {"UpgradeScreen.OnUpgradeBought", "UpgradeBought", 1},
        {"LevelManager.OnWinGame", "Win", 1},
    };
    std::map<std::string, std::vector<long>> raised;  // sound -> frames its event was raised in
    for (const Row& row : table)
        ASSERT_TRUE(Platform::StaticEventCatalogue::Join(row.event, row.sound, [&raised, sound = row.sound] {
            // Raised twice in a frame (two fish caught together) is one sound.
            std::vector<long>& frames = raised[sound];
            if (frames.empty() || frames.back() != Platform::Time::FrameCount())
                frames.push_back(Platform::Time::FrameCount());
        })) << row.event;
    FindObstacles();
    RememberKeys();
    const bool finished = PlayToTheWin();
    for (int i = 0; i < 60; ++i) Step();
    for (const Row& row : table) Platform::StaticEventCatalogue::Leave(row.event, row.sound);
    ASSERT_TRUE(finished);

    std::map<std::string, std::vector<long>> played;
    std::vector<std::string> firsts;  // each sound at its first play, in order
    for (const auto& p : recording->audio.Effects()) {
        if (played[p.name].empty()) firsts.push_back(p.name);
        played[p.name].push_back(p.frame);
    }
    for (const Row& row : table) {
        SCOPED_TRACE(row.sound);
        EXPECT_FALSE(raised[row.sound].empty()) << row.event << " never happened in the play";
        EXPECT_EQ(played[row.sound], raised[row.sound]) << "one sound per " << row.event << ", in its frame";
        if (row.count >= 0) {
            EXPECT_EQ(static_cast<int>(raised[row.sound].size()), row.count);
        }
    }
    if (HasFailure()) return;

    // The order a player hears them in: the first catch, its landing, then the first sale.
    auto at = [&](const char* sound) {
        return std::find(firsts.begin(), firsts.end(), sound) - firsts.begin();
    };
    EXPECT_LT(at("FishCaught"), at("FishLands"));
    EXPECT_LT(at("FishLands"), at("CoinSale"));
    EXPECT_LT(at("CoinSale"), at("CoinPay"));
    // Each site's fanfare comes with its last tick; the upgrade is bought before the lighthouse;
    // the win comes last, with no coin after it.
    const std::vector<long>& ticks = played["CoinPay"];
    for (long frame : played["SiteComplete"])
        EXPECT_NE(std::find(ticks.begin(), ticks.end(), frame), ticks.end()) << frame;
    EXPECT_GT(played["UpgradeBought"][0], played["SiteComplete"][2]);
    EXPECT_LT(played["UpgradeBought"][0], played["SiteComplete"][3]);
    const long win = played["Win"][0];
    EXPECT_GT(win, played["SiteComplete"][3]);
    for (const char* coin : {"CoinSale", "CoinPay", "CoinPickup"})
        EXPECT_LT(played[coin].back(), win) << coin;

    // The tick repeats up to ten times a second while a site is paid: it stays below the sale.
    std::ifstream in(std::string(BRINHOLT_ASSET_DIR) + "/sounds/Sounds.json");
    const nlohmann::json recipes = nlohmann::json::parse(in, nullptr, true, true)["sounds"];
    auto loudness = [&](const std::string& sound) {
        float volume = 0.0f;
        for (const auto& p : recording->audio.Effects())
            if (p.name == sound) volume = std::max(volume, p.volume);
        return volume * recipes[sound]["peak"].get<float>();
    };
    EXPECT_LT(loudness("CoinPay"), loudness("CoinSale"));
    EXPECT_LT(loudness("CoinPay"), loudness("SiteComplete"));
}
