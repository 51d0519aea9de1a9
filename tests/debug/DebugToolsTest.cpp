/*
 * Exercises the in-game debug tools as the player meets them: a log console, a panel of buttons, a
 * frame-rate display and the key or corner hold that opens them. The tools come from the game's
 * own template, and input events pass through the interface system to its buttons. Log calls reach
 * each live console, which puts new lines on top of its label text. The tests share the static
 * preferences and the captured log, and one binds a file store for a while and must put the
 * fixture's store back.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <deque>
#include <filesystem>

#include "debug/DebugCanvas.h"
#include "debug/DebugConsole.h"
#include "debug/DebugPanelOpener.h"
#include "debug/FPSDisplay.h"
#include "platform/core/Assets.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/InputFixture.h"

using namespace Platform;
using CorvaleUtils::DebugCanvas;
using CorvaleUtils::DebugConsole;

namespace {

// The game's own debug tools (the template every level carries), headless with input and the
// interface system.
class DebugTools : public Testing::InputFixture {
protected:
    std::string AssetDir() const override { return BRINHOLT_ASSET_DIR; }
    void SetUp() override {
        InputFixture::SetUp();
        // Added before the tools are created, and removed in tear-down before the engine goes,
        // since the engine only refers to this member.
        engine->AddSystem(&ui);
        tools = engine->Instantiate(Assets::LoadTemplate("DebugTools"));
        ASSERT_NE(tools, nullptr);
        console = tools->GetComponentInChildren<DebugConsole>();
        ASSERT_NE(console, nullptr);
        panel = tools->GetTransform()->Find("Panel")->GetSceneObject();
        window = tools->GetTransform()->Find("Console/Window")->GetSceneObject();
        // One frame lets the tools run their first update, after which the panel and the window
        // are expected to be hidden.
        Frames(1);
    }
    void TearDown() override {
        engine->RemoveSystem(&ui);
        InputFixture::TearDown();
    }
    std::string LogText() const { return console->logText->Text(); }
    // The centre of an element, as a fraction of the screen.
    static Vector2 Centre(Transform* t) {
        // Input events take fractions of the screen while the bounds are in pixels, so the middle
        // is divided by the screen size: bounds of 100 to 300 on a width of 1280 give 0.156.
        Vector2 mn, mx;
        t->GetSceneObject()->GetComponent<RectTransform>()->PixelBounds(mn, mx);
        return {(mn.x + mx.x) * 0.5f / static_cast<float>(Screen::Width()),
                (mn.y + mx.y) * 0.5f / static_cast<float>(Screen::Height())};
    }
    // Clicks the panel button of that name, through the interface.
    void Click(const std::string& name) {
        Vector2 c = Centre(panel->GetTransform()->Find(name));
        double x = c.x, y = c.y;
        // Press and release go into separate frames, so the interface sees a button go down and
        // then up over the same element.
        Frame({InputEvent::MouseDown(x, y)});
        Frame({InputEvent::MouseUp(x, y)});
    }

    Testing::LogCapture log;  // the tests write errors on purpose
    UiSystem ui;
    SceneObject* tools = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* window = nullptr;
    DebugConsole* console = nullptr;
};

}  // namespace

TEST_F(DebugTools, ConsoleLinesGoOnTopInTheirFormats) {
    // The colour strings are taken on creation: a new console for the authored colours above.
    SceneObject* o = Create("Console2");
    // Kept inactive until the label and colours are set, because the creation step reads them.
    o->SetActive(false);
    auto* c = o->AddComponent<DebugConsole>();
    SceneObject* l = Create("Text");
    auto* label = l->AddComponent<TextLabel>();
    label->SetText("authored");
    c->logText = label;
    c->opaqueWarningColor = {1, 0, 0, 1};
    c->opaqueErrorColor = {0, 0.5f, 1, 1};
    o->SetActive(true);
    EXPECT_EQ(label->Text(), "") << "cleared on creation";

    Log::Info("first");
    Log::Warning("x");
    Log::Error("boom");
    Log::Exception("thrown");
    // Newest first. Plain lines and exceptions carry no mark, warnings get W: in bold, and errors
    // get E: in bold and a larger size. Each entry ends in the same three characters.
    EXPECT_EQ(label->Text(),
              "thrown\r\n\n"
              "<size=45><b><color=#0080FF>E:boom</color></b></size>\r\n\n"
              "<b><color=#FF0000>W:x</color></b>\r\n\n"
              "first\r\n\n");
    // Alpha is left out, and 0.5 x 255 = 127.5 rounds up to 128, which is 80 in hex.
    EXPECT_EQ(DebugConsole::HexRGB({1, 0.5f, 0, 0.2f}), "FF8000");

    // Logged while hidden: still added.
    window->SetActive(false);
    Log::Info("while hidden");
    // This reads the template's console, whose window was just hidden, rather than the one made
    // above.
    EXPECT_EQ(LogText().rfind("while hidden\r\n\n", 0), 0u);
}

TEST_F(DebugTools, SeeThroughAndBackRestoresEveryColouredLine) {
    Log::Error("e1");
    Log::Warning("w1");
    Log::Error("e2");
    // Kept to compare with the text after two switches.
    const std::string opaque = LogText();
    const Color authored = console->logText->color;
    console->ChangeAlpha();
    const std::string see = LogText();
    // Lines already written are recoloured, so the opaque error colour must be gone from the whole
    // text.
    EXPECT_EQ(see.find(DebugConsole::HexRGB(console->opaqueErrorColor)), std::string::npos) << see;
    EXPECT_NE(see.find("<color=#" + DebugConsole::HexRGB(console->transparentWarningColor) + ">W:w1"),
              std::string::npos);
    EXPECT_EQ(console->logText->color, console->logTextTransparentColor);
    EXPECT_FALSE(console->textCanvasGroup->interactable);
    // With raycasts off, clicks pass through the see-through text to what lies behind it.
    EXPECT_FALSE(console->textCanvasGroup->blocksRaycasts);
    EXPECT_FLOAT_EQ(console->sliderHandle->color.a, console->handleAlpha);
    EXPECT_FLOAT_EQ(console->textBackground->color.a, console->backgroundsAlpha);
    Log::Warning("w2");  // written in the see-through colour
    EXPECT_EQ(
        LogText().rfind("<b><color=#" + DebugConsole::HexRGB(console->transparentWarningColor) + ">W:w2", 0),
        0u);

    console->ChangeAlpha();
    // The warning written in between is now the top entry, so everything up to and including its
    // three-character ending is skipped before comparing.
    EXPECT_EQ(LogText().substr(LogText().find("\r\n\n") + 3), opaque);
    EXPECT_EQ(console->logText->color, authored);
    EXPECT_TRUE(console->textCanvasGroup->blocksRaycasts);
    EXPECT_FLOAT_EQ(console->sliderBackground->color.a, 1);
}

TEST_F(DebugTools, ConsoleKeepsTheNewestLinesAndCopiesWhatItHolds) {
    console->maxLines = 3;
    for (int i = 1; i <= 5; ++i) Log::Info("line " + std::to_string(i));
    EXPECT_EQ(LogText(), "line 5\r\n\nline 4\r\n\nline 3\r\n\n");
    console->CopyLog();
    EXPECT_EQ(Input::GetClipboard(), LogText());
}

// The console edits the label's text in place; it must hold what putting each new line in front
// of the whole text and cutting the oldest lines off its end gives, also when the label's text was
// set from elsewhere (shorter or longer than the lines the console knows of).
TEST_F(DebugTools, ConsoleTextIsTheWholeTextRebuiltAfterEveryLine) {
    // A fixed seed makes each run draw the same sequence, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few draws, so the lowest eight are dropped
        // before taking the remainder.
        return (seed >> 8) % n;
    };
    // 0 stands for no limit, as the trimming condition below shows; the others cut often.
    for (const int maxLines : {0, 1, 3, 7}) {
        SceneObject* o = Create("Console" + std::to_string(maxLines));
        o->SetActive(false);
        auto* c = o->AddComponent<DebugConsole>();
        auto* label = Create("Text")->AddComponent<TextLabel>();
        c->logText = label;
        c->maxLines = maxLines;
        o->SetActive(true);
        std::string expected;
        // Lengths of the lines the console knows of, newest in front. They stay as they are when
        // another writer replaces the text.
        std::deque<size_t> lengths;
        for (int i = 0; i < 400; ++i) {
            if (next(40) == 0) {
                // Another writer: a text shorter or longer than the known lines.
                expected = std::string(next(30), 'x');
                label->SetText(expected);
            }
            const std::string line = std::string(next(25), char('a' + i % 26)) + "\r\n\n";
            // Logged without its ending, which the console adds itself. The text may also be
            // empty, leaving an entry of just the ending.
            Log::Info(line.substr(0, line.size() - 3));
            expected = line + expected;
            lengths.push_front(line.size());
            while (maxLines > 0 && lengths.size() > size_t(maxLines)) {
                // The text may be shorter than the oldest known line after an outside write: a
                // 10-character line in front of 5 others makes 15, and an oldest length of 20 then
                // removes all 15. Without the minimum the unsigned subtraction would wrap to a
                // huge size.
                expected.resize(expected.size() - std::min(expected.size(), lengths.back()));
                lengths.pop_back();
            }
            // Compared after each line, so a mismatch is caught at the step that caused it.
            ASSERT_EQ(label->Text(), expected) << "maxLines " << maxLines << ", line " << i;
        }
    }
}

TEST_F(DebugTools, TheHandleDragsTheWindowUntilTheButtonIsUp) {
    window->SetActive(true);
    Frames(1);
    Transform* t = window->GetTransform();
    const Vector3 start = t->Position();
    // Left of the header's buttons.
    const Vector2 grab = Centre(tools->GetTransform()->Find("Console/Window/Header/Title"));
    const double gx = grab.x - 0.1, gy = grab.y;
    Frame({InputEvent::MouseDown(gx, gy)});  // the handle's press calls Drag
    ASSERT_TRUE(console->DragIsActive());
    // Screen fractions grow upwards, so the smaller y moves the window down.
    Frame({InputEvent::MouseMove(gx + 0.1, gy - 0.05)});
    const Vector3 moved = t->Position();
    EXPECT_NEAR(moved.x - start.x, 0.1 * Screen::Width(), 1.0);
    EXPECT_NEAR(moved.y - start.y, -0.05 * Screen::Height(), 1.0);
    EXPECT_EQ(moved.z, start.z);
    Frame({InputEvent::MouseUp(gx + 0.1, gy - 0.05)});
    // A move after the release must not pull the window along.
    Frame({InputEvent::MouseMove(0.9, 0.9)});
    EXPECT_FALSE(console->DragIsActive());
    EXPECT_EQ(t->Position(), moved) << "stays where it was last moved";
}

TEST_F(DebugTools, KeyAndCornerHoldOpenThePanelAndItsButtonsWork) {
    EXPECT_FALSE(panel->ActiveSelf()) << "hidden before its first frame";
    EXPECT_FALSE(window->ActiveSelf());
    // Down and up are separate frames, and the pair counts as a single toggle.
    Frame({InputEvent::KeyDown("`")});
    Frame({InputEvent::KeyUp("`")});
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_TRUE(window->ActiveInHierarchy());
    auto* labels = panel->GetTransform()->Find("Version")->GetSceneObject()->GetComponent<TextLabel>();
    EXPECT_EQ(labels->Text(), std::string("v") + BRINHOLT_VERSION);
    EXPECT_FALSE(
        panel->GetTransform()->Find("Platform")->GetSceneObject()->GetComponent<TextLabel>()->Text().empty());

    SceneObject* fps = tools->GetTransform()->Find("FPS/Panel")->GetSceneObject();
    EXPECT_FALSE(fps->ActiveSelf());
    Click("FpsButton");
    EXPECT_TRUE(fps->ActiveSelf());
    Click("FpsButton");
    EXPECT_FALSE(fps->ActiveSelf());

    // Gives the erase button something to remove; without it the check below would pass even if
    // the button did nothing.
    Preferences::SetInt("Currency", 12);
    Click("EraseButton");
    EXPECT_FALSE(Preferences::HasKey("Currency"));

    // The key again closes both; a one-second hold in the top-left corner opens them.
    Frame({InputEvent::KeyDown("`")});
    Frame({InputEvent::KeyUp("`")});
    EXPECT_FALSE(panel->ActiveInHierarchy());
    EXPECT_FALSE(window->ActiveInHierarchy());
    Frame({InputEvent::TouchDown(0.02, 0.98)});
    // 30 frames are 0.5 s. The 40 after them bring the hold to about 1.17 s, past the one second
    // needed.
    Frames(30);
    EXPECT_FALSE(panel->ActiveInHierarchy()) << "half a second is not enough";
    Frames(40);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    // Two more seconds of the same touch would close the panel if the hold timer started again.
    Frames(120);
    EXPECT_TRUE(panel->ActiveInHierarchy()) << "one hold, one toggle";
    Frame({InputEvent::TouchUp(0.02, 0.98)});
}

// The erase button while another connection holds the store's write lock: nothing is lost and the
// failure is said; once the store is free, the press erases every key and only the keys.
TEST_F(DebugTools, ErasingABusyStoreLosesNothing) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("brinholt-erase-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite3").string();
    // A store on disk, because a second connection must be able to lock the same database.
    auto file = PreferencesStore::Open(path);
    Preferences::Bind(file.get());
    Preferences::SetInt("Currency", 40);
    Preferences::SetString("Level1_Tutorial", "done");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything is erased.
    std::ofstream(dir / "analytics.jsonl") << "{}\n";

    // The panel has to be open for its erase button to be clicked.
    Frame({InputEvent::KeyDown("`")});
    Frame({InputEvent::KeyUp("`")});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // An immediate transaction takes the write lock at once, without changing data, so writes from
    // the game's connection are refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Cleared so that the error count covers this press alone.
    log.lines.clear();
    Click("EraseButton");
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.All();
    // Ends the lock, so that the second press below can write.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Preferences::GetInt("Currency"), 40);
    EXPECT_EQ(Preferences::GetString("Level1_Tutorial"), "done");

    Click("EraseButton");
    EXPECT_FALSE(Preferences::HasKey("Currency"));
    EXPECT_FALSE(Preferences::HasKey("Level1_Tutorial"));
    Preferences::SetInt("After", 1);
    EXPECT_EQ(Preferences::GetInt("After"), 1) << "the store still works";
    EXPECT_TRUE(std::filesystem::exists(dir / "analytics.jsonl"));
    // The fixture's store is bound again before the file store is freed, since binding passes only
    // a plain pointer. The folder goes last, once the database is closed.
    Preferences::Bind(store.get());
    file.reset();
    std::filesystem::remove_all(dir);
}
