// The record of a start whose scene checks passed: a later start with the same assets and
// executable may skip them, and any edit of the assets brings them back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/SceneCheckRecord.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Platform::SceneCheckRecord;

int RunGame(const std::string& command, std::string& output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SceneCheckRecord, AFingerprintFollowsEveryFileAndARecordHoldsOnlyItsOwn) {
    const fs::path dir = Testing::TempDir("check-record");
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes" / "A.json") << R"({"objects": []})";
    std::ofstream(assets / "build.json") << R"(["A"])";
    const std::string first = SceneCheckRecord::Fingerprint(assets.string());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(SceneCheckRecord::Fingerprint(assets.string()), first);

    const std::string record = (dir / "cache" / "scene-checks").string();
    EXPECT_FALSE(SceneCheckRecord::Passed(record, first)) << "no record yet";
    SceneCheckRecord::Record(record, first);
    EXPECT_TRUE(SceneCheckRecord::Passed(record, first));

    // One byte of one file, a file more, a file renamed: each is another fingerprint.
    std::ofstream(assets / "scenes" / "A.json") << R"({"objects": [ ]})";
    const std::string edited = SceneCheckRecord::Fingerprint(assets.string());
    EXPECT_NE(edited, first);
    std::ofstream(assets / "scenes" / "B.json") << "{}";
    const std::string added = SceneCheckRecord::Fingerprint(assets.string());
    EXPECT_NE(added, edited);
    fs::rename(assets / "scenes" / "B.json", assets / "scenes" / "C.json");
    EXPECT_NE(SceneCheckRecord::Fingerprint(assets.string()), added);
    EXPECT_FALSE(SceneCheckRecord::Passed(record, edited));

    EXPECT_EQ(SceneCheckRecord::Fingerprint((dir / "missing").string()), "") << "nothing to trust";
    EXPECT_FALSE(SceneCheckRecord::Passed(record, ""));
    fs::remove_all(dir);
}

// Through the real game: a start that passed is recorded; a level broken afterwards still stops
// the next start.
TEST(SceneCheckRecord, ALevelBrokenAfterAPassingStartStillStopsTheNext) {
    const fs::path dir = Testing::TempDir("check-record-run");
    const fs::path assets = dir / "assets";
    fs::copy(BRINHOLT_ASSET_DIR, assets, fs::copy_options::recursive);
    const std::string game = "XDG_CACHE_HOME=" + (dir / "cache").string() + " " + BRINHOLT_EXECUTABLE +
                             " --log-file none --headless --frames 2 --assets " + assets.string() +
                             " --prefs " + (dir / "prefs.sqlite3").string() + " --analytics " +
                             (dir / "a.jsonl").string();
    std::string output;
    ASSERT_EQ(RunGame(game, output), 0) << output;
    EXPECT_TRUE(fs::exists(dir / "cache" / "Corvale" / "Brinholt" / "scene-checks"));

    std::ofstream(assets / "scenes" / "Level2.json") << R"({"objects": [{"name": 5}]})";
    output.clear();
    EXPECT_EQ(RunGame(game, output), 1) << output;
    EXPECT_NE(output.find("Level2.json: \"name\" must be a string"), std::string::npos) << output;
    fs::remove_all(dir);
}

}  // namespace
