/*
 * Asks for sounds by name and checks what reaches the backend, first a recorder and then the real
 * mixer on a dummy device. Each fixture test gets its own folder with two good sounds, where Audio
 * looks the names up before passing requests to the installed backend. SetUp builds the engine,
 * the files and then the recorder; TearDown drops the recorder before the files and the engine.
 * Frames matter, because a name starts at most once in each. The last test plays nothing and
 * inspects the game's executable instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/audio/MixerAudio.h"
#include "platform/audio/SoundOnEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StaticEventCatalogue.h"
#include "support/AudioRecording.h"
#include "support/EngineFixture.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// A sound folder of its own: the build's Click, and whatever a test writes beside it.
class SoundFolder : public Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("brinholt-sounds-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(BRINHOLT_SOUND_DIR) / "Click.wav", dir / "Click.wav");
        fs::copy_file(fs::path(BRINHOLT_SOUND_DIR) / "SeaLoop.wav", dir / "SeaLoop.wav");
        recording = std::make_unique<Testing::AudioRecording>();
        Audio::SetSoundFolder(dir.string());
    }
    void TearDown() override {
        recording.reset();
        fs::remove_all(dir);
        EngineFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes as given, and an empty string still creates a file, of
        // length zero.
        std::ofstream(dir / (name + ".wav"), std::ios::binary) << bytes;
    }
    RecordingAudio& Recorded() { return recording->audio; }

    fs::path dir;
    std::unique_ptr<Testing::AudioRecording> recording;
};

}  // namespace

TEST_F(SoundFolder, ABadSoundFileWarnsOnceNamingTheFileAndThatSoundStaysSilent) {
    std::string goodHeader;
    {
        std::ifstream in(dir / "Click.wav", std::ios::binary);
        goodHeader.assign(std::istreambuf_iterator<char>(in), {});
        // RIFF's 12 bytes and the chunk's own 8-byte header leave only 10 of the format's 16 or
        // more.
        goodHeader.resize(30);  // cut inside the format chunk
    }
    struct Case {
        std::string name;
        std::string bytes;  // none written for "Missing"
    };
    const std::vector<Case> cases = {{"Missing", ""},
                                     {"Text", "these are not the sounds you are looking for"},
                                     {"Empty", ""},
                                     {"Truncated", goodHeader}};
    for (const Case& c : cases) {
        // Missing and Empty both carry no bytes: skipping the write leaves no file for the first,
        // while the second gets a zero-length one.
        if (c.name != "Missing") Write(c.name, c.bytes);
        // A fresh capture for each case starts the count at zero, so the two requests below must
        // add up to one warning.
        Testing::LogCapture log;
        Audio::PlaySound(c.name);
        Audio::PlaySound(c.name);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.name << "\n" << log.All();
        EXPECT_TRUE(log.Contains((dir / (c.name + ".wav")).string())) << log.All();
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
    }
    EXPECT_TRUE(Recorded().Effects().empty());
    Audio::PlaySound("Click", SoundGroup::Interface, 0.5f);
    ASSERT_EQ(Recorded().EffectNames(), std::vector<std::string>{"Click"}) << "the good sound still plays";
    EXPECT_EQ(Recorded().Effects()[0].group, SoundGroup::Interface);
}

TEST_F(SoundFolder, GroupVolumesGateTheirSoundsAndTheMusicComesBackWithItsGroup) {
    Audio::SetGroupVolume(SoundGroup::Effects, 0);
    Audio::PlaySound("Click", SoundGroup::Effects);
    // The muted request just above must not use up Click's one start in this frame, or this one
    // would be dropped too.
    Audio::PlaySound("Click", SoundGroup::Interface);
    EXPECT_EQ(Recorded().Effects().size(), 1u);
    EXPECT_EQ(Recorded().GroupVolume(SoundGroup::Effects), 0.0f);

    Audio::PlayMusic("SeaLoop");
    Audio::PlayMusic("SeaLoop");  // a level loaded again asks again
    EXPECT_EQ(Recorded().MusicStarts(), std::vector<std::string>{"SeaLoop"});
    // Muting ends the music but its name is kept, so raising the volume can restart it without
    // another PlayMusic.
    Audio::SetGroupVolume(SoundGroup::Music, 0);
    EXPECT_EQ(Recorded().Music(), "");
    Audio::SetGroupVolume(SoundGroup::Music, 1);
    EXPECT_EQ(Recorded().Music(), "SeaLoop");
    Audio::StopMusic();
    EXPECT_EQ(Recorded().Music(), "");
    Audio::SetGroupVolume(SoundGroup::Music, 1);
    EXPECT_EQ(Recorded().Music(), "") << "stopped music stays stopped";
}

TEST_F(SoundFolder, ASoundAskedForTwiceInOneFrameStartsOnce) {
    Audio::PlaySound("Click");
    Audio::PlaySound("Click", SoundGroup::Interface);
    EXPECT_EQ(Recorded().Effects().size(), 1u) << "two crew casting together are one cast";
    fs::copy_file(dir / "Click.wav", dir / "Knock.wav");
    // Knock has the same bytes as Click, so the limit of one start a frame goes by name and not by
    // content.
    Audio::PlaySound("Knock");
    EXPECT_EQ(Recorded().EffectNames(), (std::vector<std::string>{"Click", "Knock"}))
        << "another sound still starts";
    Frames(1);
    Audio::PlaySound("Click");
    EXPECT_EQ(Recorded().EffectNames(), (std::vector<std::string>{"Click", "Knock", "Click"}))
        << "the next frame starts it again";
}

namespace {
StaticEvent<int> gThingHappened;
}

TEST_F(SoundFolder, SoundOnEventPlaysOnItsNamedEventWhileEnabled) {
    StaticEventCatalogue::Add("Test.OnThingHappened", gThingHappened);
    // Inactive while the fields are set, as a loaded scene sets them before the object wakes.
    SceneObject* o = Create("Bell");
    o->SetActive(false);
    auto* s = o->AddComponent<SoundOnEvent>();
    s->event = "Test.OnThingHappened";
    s->sound = "Click";
    o->SetActive(true);
    int extra = 0;
    // Both raises fall in one frame, where a second Click would be dropped anyway, so this count
    // is what shows that disabling took effect.
    s->onRaised.AddListener([&] { ++extra; });
    gThingHappened.Raise(3);
    s->SetEnabled(false);
    gThingHappened.Raise(4);
    EXPECT_EQ(Recorded().EffectNames(), std::vector<std::string>{"Click"});
    EXPECT_EQ(extra, 1);
    EXPECT_FALSE(gThingHappened.HasSubscribers());

    Testing::LogCapture log;
    SceneObject* horn = Create("Horn");
    horn->SetActive(false);
    horn->AddComponent<SoundOnEvent>()->event = "Test.OnNothing";
    horn->SetActive(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("'Horn'") && log.Contains("'Test.OnNothing'")) << log.All();
}

// The device backend on SDL's dummy driver, which mixes without a sound card.
TEST_F(SoundFolder, TheMixerPlaysEffectsAndStreamsMusicOnTheDummyDevice) {
    // SDL reads this when it opens audio, so it has to be set before mixer.Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Write("Text", "not a sound");
    Write("TextMusic", "not music either");
    {
        MixerAudio mixer;
        std::string error;
        ASSERT_TRUE(mixer.Open(error)) << error;
        Audio::SetBackend(&mixer);
        EXPECT_TRUE(Audio::Preload("Click"));
        EXPECT_TRUE(Audio::Preload("SeaLoop", true));
        Testing::LogCapture log;
        EXPECT_FALSE(Audio::Preload("Text"));
        EXPECT_FALSE(Audio::Preload("TextMusic", true));
        EXPECT_EQ(log.Count(LogLevel::Warning), 2) << log.All();
        // More than the group has channels: the oldest give way.
        for (int i = 0; i < MixerAudio::kInterfaceChannels + 3; ++i)
            Audio::PlaySound("Click", SoundGroup::Interface);
        Audio::PlayMusic("SeaLoop");
        Audio::SetGroupVolume(SoundGroup::Interface, 0.5f);
        Audio::SetGroupVolume(SoundGroup::Music, 0);
        Audio::SetGroupVolume(SoundGroup::Music, 1);
        // The mixer dies at the end of this block, so Audio has to let go of its pointer first.
        Audio::SetBackend(nullptr);
    }
    unsetenv("SDL_AUDIODRIVER");
}

// SDL_mixer and its decoders load when the mixer opens (after the first frame), not before main:
// the game's executable must not name them among the libraries it needs.
TEST(MixerLoading, TheGameNeedsNoSoundLibraryToStart) {
    // The libraries appear as NEEDED entries. Without objdump the shell still starts, so popen
    // succeeds and the output is merely empty, which the skip below catches.
    FILE* p = popen(("objdump -p " + std::string(BRINHOLT_EXECUTABLE) + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string headers;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) headers.append(buf, n);
    pclose(p);
    if (headers.find("NEEDED") == std::string::npos) GTEST_SKIP() << "no objdump here";
    // Finding SDL itself shows that the list was really read, which gives the absence of a mixer
    // its meaning.
    EXPECT_NE(headers.find("libSDL2-2.0"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("mixer"), std::string::npos) << headers;
}
