/*
 * Checks the rules of the chapter table at three depths: on tables built in memory, through the
 * start-up check reading a temporary asset folder, and by running the game's executable on such a
 * folder. A refusal has to name the offending slot, pool entry or file, so the tests search for
 * that text inside the message. The asset root is shared by the whole process, so the folder
 * fixture points it at its own directory and sets it back afterwards. Files have to be written
 * before the check that reads them runs.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "flow/ChapterDB.h"
#include "flow/FlowTestSupport.h"
#include "flow/ProgressionCheck.h"
#include "platform/core/Assets.h"

using namespace Platform;
using namespace FlowTesting;
using Corvale::Brinholt::MultisceneLevelManagement::Chapter;
using Corvale::Brinholt::MultisceneLevelManagement::ChapterDB;
using Corvale::Brinholt::MultisceneLevelManagement::ChapterSlot;
using Corvale::Brinholt::MultisceneLevelManagement::ProgressionCheck;

namespace {

// Builds a chapter with one slot per name, in order. An empty name makes a slot that draws its
// level from the pool, and an empty list makes a chapter without slots.
Chapter Slots(std::initializer_list<const char*> scenes) {
    Chapter c;
    for (const char* s : scenes) {
        ChapterSlot slot;
        slot.LevelScene = s;
        c.ChapterSlots.push_back(slot);
    }
    return c;
}

// Takes its parts by value and moves them in, so each case owns its table and none shares state
// with another.
ChapterDB Table(std::vector<Chapter> chapters, Chapter loop, std::vector<std::string> pool) {
    ChapterDB db;
    db.Chapters = std::move(chapters);
    db.FinalLoopingChapter = std::move(loop);
    db.RandomLevelsPool = std::move(pool);
    return db;
}

}  // namespace

// Each row breaks one rule; the message must name the offending part of the table.
TEST(ChapterTable, RefusesTablesThatBreakItsRules) {
    // P is in the build but is used only as a pool level, so each row's table can break one rule
    // without tripping the scene-name check.
    const std::vector<std::string> build = {"Splash", "Game", "A", "B", "P"};
    struct Case {
        const char* name;
        ChapterDB table;
        std::string mentions;
    };
    // The expected texts pin zero-based indices: in the row with {"A", "B"} and {"A", ""}, the
    // empty slot is the second of the second chapter, hence Chapters[1].ChapterSlots[1]. The very
    // first slot may not be empty even though that row has a pool, while later slots may be when a
    // pool exists.
    const std::vector<Case> cases = {
        {"no chapters", Table({}, Slots({"A"}), {"P"}), "\"Chapters\" holds no chapter"},
        {"an empty chapter", Table({Slots({"A"}), Slots({})}, Slots({"A"}), {"P"}),
         "Chapters[1] holds no slot"},
        {"an empty looping chapter", Table({Slots({"A"})}, Slots({}), {"P"}),
         "FinalLoopingChapter holds no slot"},
        {"an empty first level", Table({Slots({"", "A"})}, Slots({"A"}), {"P"}),
         "Chapters[0].ChapterSlots[0] has an empty LevelScene"},
        {"a pool slot without a pool", Table({Slots({"A", "B"}), Slots({"A", ""})}, Slots({"A"}), {}),
         "Chapters[1].ChapterSlots[1] has an empty LevelScene, which draws a level from RandomLevelsPool, "
         "but the pool is empty"},
        {"a looping pool slot without a pool", Table({Slots({"A"})}, Slots({"B", ""}), {}),
         "FinalLoopingChapter.ChapterSlots[1]"},
        {"an empty pool name", Table({Slots({"A"})}, Slots({""}), {"P", ""}), "RandomLevelsPool[1] is empty"},
        {"a level outside the build", Table({Slots({"A", "Gone"})}, Slots({"A"}), {}),
         "Chapters[0].ChapterSlots[1] names scene 'Gone', which is not in the build list"},
        {"a pool level outside the build", Table({Slots({"A"})}, Slots({""}), {"P", "Gone"}),
         "RandomLevelsPool[1] names scene 'Gone'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // BrokenRule returns the message, or an empty string for a valid table. Had it accepted
        // the table, the search below would find nothing and the case would fail.
        std::string broken = c.table.BrokenRule(&build);
        EXPECT_NE(broken.find(c.mentions), std::string::npos) << broken;
    }
}

TEST(ChapterTable, AcceptsTablesThatMeetItsRules) {
    const std::vector<std::string> build = {"Splash", "Game", "A", "B", "P"};
    // No pool is needed when no reachable slot is empty; the pool may name authored levels too.
    EXPECT_EQ(Table({Slots({"A", "B"})}, Slots({"B"}), {}).BrokenRule(&build), "");
    // Both empty slots, Chapters[1].ChapterSlots[0] and the first looping one, can draw from the
    // pool of P and A; A is also the first chapter's level, and that repeat is allowed.
    EXPECT_EQ(Table({Slots({"A"}), Slots({""})}, Slots({"", "B"}), {"P", "A"}).BrokenRule(&build), "");
    // Without a build list the scene names are not checked.
    EXPECT_EQ(Table({Slots({"Elsewhere"})}, Slots({"Elsewhere"}), {}).BrokenRule(), "");
}

// The start-up check reads the asset folder: the build list's rules, then every chapter table.
class StartupCheck : public ::testing::Test {
protected:
    // Builds the folder afresh for each test. The test's name in the path keeps the tests apart,
    // and removing the folder first clears what an interrupted run left behind.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("brinholt-flow-check-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "data");
        // Only these four scenes get a file, so a build list naming any other scene fails the
        // check for a listed scene that does not exist.
        for (const char* s : {"Splash", "Game", "A", "B"})
            Write("scenes/" + std::string(s) + ".json", R"({"objects": []})");
        Corvale::Brinholt::GameTypes::RegisterAll();
        Assets::SetRoot(dir.string());
    }
    // Drops the loaded assets and restores the usual root before deleting the folder, so that
    // later tests in the same process do not look for assets in a directory that is gone.
    void TearDown() override {
        Assets::Clear();
        Assets::SetRoot(BRINHOLT_TEST_ASSET_DIR);
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // next line runs. An existing file is replaced, but a missing directory is not created, hence
    // the ones made in SetUp.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    std::filesystem::path dir;
};

TEST_F(StartupCheck, RefusesABrokenBuildListNamingTheFileAndTheRule) {
    struct Case {
        std::vector<std::string> build;
        std::string mentions;
    };
    // The second row lists every needed scene in the wrong order, which shows that the position
    // counts and not just the presence.
    const std::vector<Case> cases = {
        {{"Splash"}, "needs the splash scene at index 0 and \"Game\" at index 1"},
        {{"Splash", "A", "Game"}, "build index 1 must be the \"Game\" scene"},
        {{"Splash", "Game", "Missing"}, "scene 'Missing' is listed, but"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ProgressionCheck::Run(c.build, error));
        // The message names build.json although this test writes no such file: the list is passed
        // in as an argument.
        EXPECT_NE(error.find((dir / "build.json").string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST_F(StartupCheck, RefusesABrokenChapterTableNamingTheFileAndTheRule) {
    Write("data/Other.json", R"({"type": "LevelDesign", "fields": {}})");  // not a chapter table: skipped
    // The second slot is empty and the table has no RandomLevelsPool, so there is nothing to draw
    // from. The second version below differs only by a pool holding B, which is enough to make it
    // valid.
    Write("data/Chapters.json", R"({"type": "ChapterDB", "fields": {
        "Chapters": [{"ChapterSlots": [{"LevelScene": "A"}, {"LevelScene": ""}]}],
        "FinalLoopingChapter": {"ChapterSlots": [{"LevelScene": "B"}]}}})");
    std::string error;
    EXPECT_FALSE(ProgressionCheck::Run({"Splash", "Game", "A", "B"}, error));
    EXPECT_NE(error.find((dir / "data" / "Chapters.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find("Chapters[0].ChapterSlots[1] has an empty LevelScene"), std::string::npos) << error;

    Write("data/Chapters.json", R"({"type": "ChapterDB", "fields": {"RandomLevelsPool": ["B"],
        "Chapters": [{"ChapterSlots": [{"LevelScene": "A"}, {"LevelScene": ""}]}],
        "FinalLoopingChapter": {"ChapterSlots": [{"LevelScene": "B"}]}}})");
    // Forgets the table loaded by the first run, so that the second run reads the rewritten file.
    Assets::Clear();
    error.clear();
    EXPECT_TRUE(ProgressionCheck::Run({"Splash", "Game", "A", "B"}, error)) << error;
}

TEST_F(StartupCheck, RefusesAMalformedChapterTable) {
    // The key lacks its final s. Were unknown fields ignored, the chapter would load with no slots
    // and the message would point away from the misspelling.
    Write("data/Chapters.json", R"({"type": "ChapterDB", "fields": {"Chapters": [{"ChapterSlot": []}]}})");
    std::string error;
    EXPECT_FALSE(ProgressionCheck::Run({"Splash", "Game", "A", "B"}, error));
    EXPECT_NE(error.find("Chapters.json"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown field 'ChapterSlot'"), std::string::npos) << error;
}

// The executable itself refuses to start and says why.
TEST_F(StartupCheck, TheGameRefusesToStartOnABrokenTable) {
    // This build list is valid, so the refusal can only come from the chapter table. It goes to
    // disk here because the executable gets only the asset folder, not a list.
    Write("build.json", R"({"scenes": ["Splash", "Game", "A"]})");
    Write("data/Chapters.json", R"({"type": "ChapterDB", "fields": {"Chapters": [],
        "FinalLoopingChapter": {"ChapterSlots": [{"LevelScene": "A"}]}}})");
    const std::string out = (dir / "out.txt").string();
    // Both output streams go to one file, so the message is found whichever it was printed to. The
    // frame limit ends the run even if the game wrongly starts.
    const std::string command = std::string(BRINHOLT_EXECUTABLE) +
                                " --headless --frames 5 --log-file none --assets " + dir.string() +
                                " --analytics " + (dir / "a.jsonl").string() + " > " + out + " 2>&1";
    const int status = std::system(command.c_str());
    // The exit code has a meaning only if the process ended normally, so this has to hold before
    // WEXITSTATUS is used.
    ASSERT_TRUE(WIFEXITED(status));
    // Exactly 1, not merely non-zero: a shell that cannot find the executable returns 127, which
    // must not pass as a refusal.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(out);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Chapters.json: chapter table refused: \"Chapters\" holds no chapter"),
              std::string::npos)
        << text;
}
