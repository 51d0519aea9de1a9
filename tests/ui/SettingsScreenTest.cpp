#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "flow/LevelManager.h"
#include "platform/app/PlayerSettings.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/AudioRecording.h"
#include "support/GameStartFixture.h"
#include "ui/SettingsScreen.h"

using namespace Corvale::Brinholt;
using namespace Platform;
namespace fs = std::filesystem;

namespace {

// The game's start-up into Level1 on a preferences file, which a restart closes and opens again.
class SettingsStore : public Testing::GameStartFixture {
protected:
    void SetUp() override {
        GameStartFixture::SetUp();
        dir = fs::temp_directory_path() / ("brinholt-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        OpenStore();
        engine->AddSystem(&ui);
    }
    void TearDown() override {
        recording.reset();
        engine->RemoveSystem(&ui);
        GameStartFixture::TearDown();
        fs::remove_all(dir);
    }
    void OpenStore() {
        Preferences::Bind(nullptr);
        store.reset();
        store = PreferencesStore::Open((dir / "prefs.sqlite3").string());
        Preferences::Bind(store.get());
        recording.reset();
        recording = std::make_unique<Testing::AudioRecording>();  // reads the settings, as a start does
    }
    // The process ends and starts again: a new engine, the store file closed and opened again.
    void Restart() {
        engine->NotifyQuit();
        engine->RemoveSystem(&ui);
        physics.reset();
        recording.reset();
        Preferences::Bind(nullptr);
        store.reset();
        PlayerSettings::Load();  // nothing bound: the defaults, so only the file can bring them back
        UseFrameDelta(1.0f / 60.0f);
        physics = std::make_unique<PhysicsWorld>(*engine);
        engine->SetBuildList(buildList);
        engine->AddSystem(&ui);
        OpenStore();
    }
    SettingsScreen* Screen() { return engine->FindFirstObjectOfType<SettingsScreen>(); }
    Transform* Row(const std::string& path) { return Screen()->GetTransform()->Find("Panel/" + path); }
    std::string State(const std::string& row) {
        Transform* t = Row(row + "/Switch/State");
        return t ? t->GetSceneObject()->GetComponent<TextLabel>()->Text() : "(no label)";
    }
    void Click(const std::string& row) {
        Row(row + "/Switch")->GetSceneObject()->GetComponent<Button>()->Click();
    }

    fs::path dir;
    UiSystem ui;
    std::unique_ptr<Testing::AudioRecording> recording;
};

}  // namespace

TEST_F(SettingsStore, TheSwitchesSurviveALevelLoadAndARestart) {
    Start();
    ASSERT_NE(Screen(), nullptr);
    Frame({InputEvent::KeyDown("Escape")});
    Frame({InputEvent::KeyUp("Escape")});
    ASSERT_TRUE(Screen()->IsOpen());
    for (const char* row : {"Sound", "Music", "Vibration"}) EXPECT_EQ(State(row), "ON") << row;
    EXPECT_EQ(State("FrameRate"), "60 FPS");
    Click("Sound");
    Click("Vibration");
    Click("FrameRate");
    EXPECT_EQ(State("Sound"), "OFF");
    EXPECT_EQ(State("FrameRate"), "30 FPS");

    LevelManager::ResetLevel();
    RunUntilLevelWaits();
    EXPECT_EQ(State("Sound"), "OFF") << "a level load keeps them";

    Restart();
    Start();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(State("Sound"), "OFF");
    EXPECT_EQ(State("Music"), "ON");
    EXPECT_EQ(State("Vibration"), "OFF");
    EXPECT_EQ(State("FrameRate"), "30 FPS");
    EXPECT_EQ(PlayerSettings::FrameRateCap(), 30);
    EXPECT_EQ(Audio::GroupVolume(SoundGroup::Effects), 0.0f);
    EXPECT_EQ(recording->audio.Music(), "SeaLoop");
    // The colours follow the states.
    auto colour = [&](const char* row) {
        return Row(std::string(row) + "/Switch")->GetSceneObject()->GetComponent<Image>()->GetColor();
    };
    EXPECT_NE(colour("Sound"), colour("Music"));
}

// The real executable in a window (SDL's offscreen driver, no display needed), with the cap stored
// at 30: the frame loop measures 30 frames a second. No sound card is needed either: without one
// the game says so in one line and runs silent.
TEST(FrameRateCap, AStoredCapOf30HoldsAWindowAtOrBelow30FramesASecond) {
    const fs::path dir = fs::temp_directory_path() / ("brinholt-fps-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    PreferencesStore::Open((dir / "prefs.sqlite3").string())->SetInt("FrameRateCap", 30);
    // The GL driver's own allocations outlive the process's end: not ours to report.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen XDG_CACHE_HOME=" + dir.string() + " " +
        std::string(BRINHOLT_EXECUTABLE) +
        " --frames 130 --size 320x240 --fps-report --log-file none --prefs " +
        (dir / "prefs.sqlite3").string() + " --analytics " + (dir / "a.jsonl").string() + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    fs::remove_all(dir);
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(out, m, std::regex(R"(frame rate: ([0-9.]+) fps over 120 frames \(cap 30\))")))
        << out;
    const double fps = std::stod(m[1].str());
    // Uncapped, an offscreen 320x240 window runs at hundreds of frames a second. Only the upper
    // bound is tested: a loaded machine (or a sanitizer build) may fall short of 30 by itself.
    EXPECT_LT(fps, 30.5) << out;
    EXPECT_GT(fps, 5.0) << out;
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    size_t noDevice = 0;
    for (size_t at = out.find("No audio device"); at != std::string::npos;
         at = out.find("No audio device", at + 1))
        ++noDevice;
    EXPECT_LE(noDevice, 1u) << out;
}
