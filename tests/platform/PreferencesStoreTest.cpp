// The preferences store's whole contract against real files, including kill -9 and damaged or
// unusable files. Over 600 lines for a reason: the cases share the temporary folder, log capture
// and child-process helpers at the top, and each case is one behaviour of the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/PreferencesStore.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// A fresh directory under /tmp, removed with its contents.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal. If it fails, path_ stays empty and the destructor has
        // nothing to remove.
        char name[] = "/tmp/brinholt-prefs-XXXXXX";
        if (mkdtemp(name)) path_ = name;
        EXPECT_FALSE(path_.empty()) << "mkdtemp: " << std::strerror(errno);
    }
    ~TempDir() {
        // The error_code overload keeps remove_all from throwing out of a destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // Two objects with the same path would both remove the folder, the first of them while the
    // other still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Collects log lines while alive and keeps them off standard error.
class LogCapture {
public:
    LogCapture() {
        Log::SetEchoToStderr(false);
        // The callback keeps a pointer to this object, so the destructor has to unsubscribe before
        // lines_ is gone.
        token_ = Log::Subscribe(
            [this](LogLevel level, const std::string& line) { lines_.emplace_back(level, line); });
    }
    ~LogCapture() {
        Log::Unsubscribe(token_);
        Log::SetEchoToStderr(true);
    }
    // Matches the level exactly, so asking for warnings does not also return errors. The lines
    // come back in the order they were logged.
    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& [l, text] : lines_)
            if (l == level) out.push_back(text);
        return out;
    }
    std::string All() const {
        std::string out;
        for (const auto& [l, text] : lines_) out += std::string(Log::LevelName(l)) + ": " + text + "\n";
        return out;
    }

private:
    uint64_t token_ = 0;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void.
    // The calling test carries on after a failure here.
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Garbage(size_t size, unsigned seed) {
    // The C++ standard fixes the output of mt19937 for a given seed, so the same size and seed
    // give the same bytes on every run.
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// Runs SQL through a plain SQLite connection, independent of the store (creating the file if
// missing). Returns the first column of the first row ("" if none); fails the test on an error.
std::string RawQuery(const std::string& path, const std::string& sql) {
    struct Result {
        bool haveRow = false;
        std::string first;
    } result;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(
            db, sql.c_str(),
            [](void* arg, int n, char** values, char**) {
                auto* r = static_cast<Result*>(arg);
                // values[0] is null for an SQL NULL. haveRow is set even then, so a later row
                // cannot take the place of the first one.
                if (!r->haveRow && n > 0 && values[0]) r->first = values[0];
                r->haveRow = true;
                // Any other return value would make sqlite3_exec stop and report SQLITE_ABORT.
                return 0;
            },
            &result, nullptr);
    }
    // SQLite normally hands back a connection even when opening fails, so the message can be read
    // from it and it still has to be closed.
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return result.first;
}

// Files in the store's directory named `<store file>.corrupt-...` (main files, not companions).
std::vector<std::string> AsideFiles(const std::string& path) {
    std::vector<std::string> out;
    const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        std::string name = entry.path().filename().string();
        // A WAL that was moved aside is named after its main file with "-wal" at the end, so it
        // matches the prefix too. Without this check one bad store could count as two.
        bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with(prefix) && !companion) out.push_back(entry.path().string());
    }
    return out;
}

// Compares floats by their bits, because == treats 0.0f and -0.0f as equal while their bits are
// 0x00000000 and 0x80000000.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Runs `body` in a forked child and returns its exit status (or 128 + signal).
int RunInChild(const std::function<int()>& body) {
    pid_t pid = fork();
    // _exit leaves without running exit handlers or flushing the stdio buffers copied from the
    // parent, so the child neither finishes the test run a second time nor prints buffered output
    // twice.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGKILL, signal 9, gives 137. An ordinary exit gives the low eight bits of
    // what the body returned.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(PreferencesStore, ValuesOfEachTypeRoundTripAndSurviveReopening) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    const std::vector<int> ints = {0, 1, -1, 42, INT_MAX, INT_MIN};
    // The list covers both ends of the range, the smallest denormal (1e-45f) and the infinities.
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already rounded to
    // 16777216 before it is stored.
    const std::vector<float> floats = {0.1f,    -0.0f,  3.14159274f, FLT_MAX,   -FLT_MAX,
                                       FLT_MIN, 1e-45f, INFINITY,    -INFINITY, 16777217.0f};
    // The last string is built with its length, 3 + 1 + 6 = 10 bytes, because the constructor
    // would otherwise stop at the NUL and leave only "nul".
    const std::vector<std::string> strings = {"trout", "", "Ωμέγα 🐟 鱒", std::string(300000, 'x'),
                                              std::string("nul\0inside", 10)};
    LogCapture log;
    // The defaults passed here, 7 and "default", are not among the stored values, so a missing key
    // cannot pass as a successful read.
    auto expectAll = [&](PreferencesStore& store, const char* when) {
        SCOPED_TRACE(when);
        for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("i" + std::to_string(i), 7), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i)
            EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i), 7)), Bits(floats[i])) << floats[i];
        for (size_t i = 0; i < strings.size(); ++i)
            EXPECT_EQ(store.GetString("s" + std::to_string(i), "default"), strings[i]) << i;
    };
    {
        auto store = PreferencesStore::Open(path);
        EXPECT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->Path(), path);
        for (size_t i = 0; i < ints.size(); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) store->SetString("s" + std::to_string(i), strings[i]);
        expectAll(*store, "same session");
    }
    {
        // The first store was destroyed at the end of its block, so these values can only come
        // from the file.
        auto store = PreferencesStore::Open(path);
        expectAll(*store, "after reopening");
    }
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty()) << log.All();
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty()) << log.All();
}

TEST(PreferencesStore, MissingKeysGiveTheDefaults) {
    auto store = PreferencesStore::Open(":memory:");
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetInt("absent", -5), -5);
    EXPECT_EQ(store->GetFloat("absent"), 0.0f);
    EXPECT_EQ(store->GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("absent"), "");
    EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");
}

TEST(PreferencesStore, DeleteKeyAndDeleteAllAreDurable) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    LogCapture log;
    {
        auto store = PreferencesStore::Open(path);
        store->SetInt("a", 1);
        store->SetFloat("b", 2);
        store->SetString("c", "3");
        store->DeleteKey("b");
        // Deleting a key that does not exist must be quiet. The check for error lines at the end
        // of the test covers this call.
        store->DeleteKey("never-written");
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetFloat("b", -1), -1);
        EXPECT_TRUE(store->HasKey("c"));
    }
    {
        // Opening the file again shows that the deletion of "b" was stored, and was not just an
        // effect within the first session.
        auto store = PreferencesStore::Open(path);
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetString("c"), "3");
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("c"));
        store->SetInt("after", 5);  // the table is still there
    }
    {
        auto store = PreferencesStore::Open(path);
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("c"));
        EXPECT_EQ(store->GetInt("after"), 5);
    }
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty()) << log.All();
}

// A key has one type; a write of any type replaces value and type, and only the getter of the
// current type sees it. In particular an int key read as float gives the float default.
TEST(PreferencesStore, WritingReplacesValueAndTypeAndOtherGettersGiveDefaults) {
    enum Type { Int, Float, String };
    const char* names[] = {"int", "float", "string"};
    auto store = PreferencesStore::Open(":memory:");
    // The number makes the two writes to a key differ. For "int-then-float" the key holds 1 and
    // then 2.5, so GetFloat must give 2.5 while GetInt and GetString give -9 and "none".
    auto write = [&](const std::string& key, Type t, int n) {
        if (t == Int) store->SetInt(key, n);
        if (t == Float) store->SetFloat(key, n + 0.5f);
        if (t == String) store->SetString(key, "s" + std::to_string(n));
    };
    // The loops go through all nine ordered pairs. The pairs of equal types check that the value
    // is replaced even when the type stays the same.
    for (Type first : {Int, Float, String}) {
        for (Type second : {Int, Float, String}) {
            const std::string key = std::string(names[first]) + "-then-" + names[second];
            SCOPED_TRACE(key);
            write(key, first, 1);
            write(key, second, 2);
            EXPECT_TRUE(store->HasKey(key));
            EXPECT_EQ(store->GetInt(key, -9), second == Int ? 2 : -9);
            EXPECT_EQ(store->GetFloat(key, -9.0f), second == Float ? 2.5f : -9.0f);
            EXPECT_EQ(store->GetString(key, "none"), second == String ? "s2" : "none");
        }
    }
}

TEST(PreferencesStore, HostileKeysAndValuesAreOnlyData) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    // "nul\0key" is built with its length of 7 and stands next to plain "nul". A store that cut
    // keys at the NUL would merge the two: the second write would replace the first, and reading
    // "nul\0key" would give "'" and not "nul".
    const std::vector<std::string> keys = {
        "'",
        "\"",
        ";",
        "'; DROP TABLE prefs; --",
        "x'); DELETE FROM prefs; --",
        "\" OR 1=1 --",
        "?1",
        ":key",
        "@v",
        "$v",
        "%s%n",
        "\\",
        "line\nbreak\ttab",
        "",
        " ",
        "鱒釣り",
        "clé été",
        "🎣🐟",
        "ключ",
        std::string(5000, 'k'),
        "prefs",
        "sqlite_schema",
        std::string("nul\0key", 7),
        "nul",
    };
    LogCapture log;
    {
        auto store = PreferencesStore::Open(path);
        for (size_t i = 0; i < keys.size(); ++i) {
            // Each key holds the next key as its value, and the last one wraps round to the first,
            // so every string in the list is tried both as a key and as a value.
            store->SetString(keys[i], keys[(i + 1) % keys.size()]);
            store->SetInt(keys[i] + "#n", static_cast<int>(i));
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(store->GetString(keys[i], "missing"), keys[(i + 1) % keys.size()]) << i;
            EXPECT_EQ(store->GetInt(keys[i] + "#n", -1), static_cast<int>(i)) << i;
        }
        // There are 24 keys with two rows each, 48 in all. This deletion takes away one, so the
        // count below must be 47. If the key ran as SQL, the table would be gone.
        store->DeleteKey("'; DROP TABLE prefs; --");
        EXPECT_FALSE(store->HasKey("'; DROP TABLE prefs; --"));
        EXPECT_TRUE(store->HasKey("'"));
    }
    // Exactly our rows, in the one table, and the file still opens as a healthy store.
    EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM prefs"), std::to_string(2 * keys.size() - 1));
    // sqlite_schema lists indexes, views and triggers as well as tables, so anything extra created
    // by a key or value would raise this count.
    EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM sqlite_schema"), "1");
    auto store = PreferencesStore::Open(path);
    EXPECT_EQ(store->GetString("\"", "missing"), keys[2]);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty()) << log.All();
}

TEST(PreferencesStore, NaNIsRefusedWithAWarningAndTheOldValueStays) {
    auto store = PreferencesStore::Open(":memory:");
    // Written before the capture starts, so the single warning counted below can only come from
    // the calls that follow.
    store->SetFloat("speed", 1.5f);
    LogCapture log;
    // SQLite stores a bound NaN as NULL, so a NaN could not be read back as the float that was
    // written.
    store->SetFloat("speed", std::nanf(""));
    EXPECT_EQ(store->GetFloat("speed"), 1.5f);
    auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << log.All();
    EXPECT_NE(warnings[0].find("'speed'"), std::string::npos) << warnings[0];
}

TEST(PreferencesStore, FlushLeavesEverythingInTheDatabaseFileAlone) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    auto store = PreferencesStore::Open(path);
    for (int i = 0; i < 500; ++i) store->SetInt("k" + std::to_string(i), i * 3);
    store->Flush();
    // A truncating checkpoint copies the pages to the main file and cuts the WAL to zero bytes.
    // The WAL file itself is still there because the store is still open.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);  // checkpointed and truncated
    // The main file by itself, without its WAL, holds every write.
    const std::string copy = dir / "copy.sqlite3";
    // Only the main file is copied, under a new name, so SQLite finds no WAL beside it. A row that
    // was still in the WAL would be missing from the count.
    fs::copy_file(path, copy);
    EXPECT_EQ(RawQuery(copy, "SELECT count(*) FROM prefs"), "500");
    // The loop stored i * 3, so key k499 holds 499 * 3 = 1497.
    EXPECT_EQ(RawQuery(copy, "SELECT v FROM prefs WHERE key = 'k499'"), "1497");
    // WAL mode is recorded in the database header, so it travels with the copied file.
    EXPECT_EQ(RawQuery(copy, "PRAGMA journal_mode"), "wal");
}

TEST(PreferencesStore, EmptyFileBecomesAStoreWithoutComplaint) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    // SQLite takes a file of zero length as an empty database, so this case must not be handled
    // like a damaged file: no aside copy and no error line.
    WriteFile(path, "");
    LogCapture log;
    auto store = PreferencesStore::Open(path);
    store->SetInt("a", 1);
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_TRUE(AsideFiles(path).empty());
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty()) << log.All();
}

TEST(PreferencesStore, CreatesMissingParentDirectories) {
    TempDir dir;
    const std::string path = dir / "a/b/c/prefs.sqlite3";
    {
        auto store = PreferencesStore::Open(path);
        EXPECT_FALSE(store->IsInMemory());
        store->SetString("lake", "north");
    }
    // The block above has closed the first store, so this read depends on the file in the new
    // folders. The temporary store lives until the end of the full expression.
    EXPECT_EQ(PreferencesStore::Open(path)->GetString("lake"), "north");
}

namespace {
struct BadFileCase {
    const char* name;
    // Leaves a bad store at `path` and returns the bytes it wrote there.
    std::function<std::string(const std::string& path)> make;
    // Part of the error line expected for this case, so that a file rejected for some other cause
    // does not pass.
    const char* reasonContains;
};
}  // namespace

TEST(PreferencesStore, BadFileIsMovedAsideWithOneErrorLineAndAFreshStoreWorks) {
    const std::vector<BadFileCase> cases = {
        {"garbage bytes",
         [](const std::string& path) {
             WriteFile(path, Garbage(10000, 1));
             return ReadFile(path);
         },
         "not a database"},
        {"garbage with stale companions",
         [](const std::string& path) {
             WriteFile(path, Garbage(3000, 2));
             // SQLite finds a WAL by the name of its main file. Left in place, this one would lie
             // next to the fresh store that takes over the path, so it has to move with the bad
             // file.
             WriteFile(path + "-wal", Garbage(5000, 3));
             WriteFile(path + "-shm", Garbage(32768, 4));
             return ReadFile(path);
         },
         "not a database"},
        {"another program's database",
         [](const std::string& path) {
             // A sound SQLite database with somebody else's table in it. It has to be kept aside
             // unchanged and must not gain a prefs table.
             RawQuery(
                 path,
                 "CREATE TABLE catches(fish TEXT, grams INTEGER); INSERT INTO catches VALUES('pike', 900)");
             return ReadFile(path);
         },
         "another program"},
        {"prefs table without STRICT",
         [](const std::string& path) {
             PreferencesStore::Open(path)->SetInt("old", 1);
             // The new table has the same name and columns and lacks only STRICT, so looking for a
             // table called prefs would not be enough to reject it. The checkpoint puts the change
             // in the main file, whose bytes are compared later.
             RawQuery(path,
                      "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY, v); "
                      "INSERT INTO prefs VALUES('old', 1); PRAGMA wal_checkpoint(TRUNCATE)");
             return ReadFile(path);
         },
         "unexpected definition"},
        {"damaged b-tree pages",
         [](const std::string& path) {
             {
                 auto store = PreferencesStore::Open(path);
                 for (int i = 0; i < 3000; ++i)
                     store->SetString("old" + std::to_string(i), std::string(100, 'v'));
             }  // flushed on close: everything is in the main file
             std::string bytes = ReadFile(path);
             // With pages of 4096 bytes, offset 8192 is the start of page 3 and 12288 bytes cover
             // three pages. Page 1, with the header and the schema, stays whole, so the file still
             // looks like a store until its pages are checked.
             std::string junk = Garbage(3 * 4096, 5);
             bytes.replace(2 * 4096, junk.size(), junk);  // pages 3 to 5
             WriteFile(path, bytes);
             return bytes;
         },
         "quick_check"},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "prefs.sqlite3";
        // make runs before the log capture because some cases open a store themselves, and only
        // the lines of the Open under test should count.
        const std::string badBytes = c.make(path);
        // Looked up before Open, which moves the files. In some cases the last connection has
        // closed and its WAL may already be gone.
        const bool hadWal = fs::exists(path + "-wal");
        const std::string badWal = hadWal ? ReadFile(path + "-wal") : "";

        LogCapture log;
        auto store = PreferencesStore::Open(path);
        auto errors = log.Lines(LogLevel::Error);
        // This has to be an ASSERT because errors[0] is read below. A failure here ends the whole
        // test, so later cases do not run.
        ASSERT_EQ(errors.size(), 1u) << log.All();
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reasonContains), std::string::npos) << errors[0];

        auto aside = AsideFiles(path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
        // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of binary bytes, as
        // EXPECT_EQ would.
        EXPECT_TRUE(ReadFile(aside[0]) == badBytes) << "the bad file is kept as it was";
        if (hadWal) {
            EXPECT_TRUE(ReadFile(aside[0] + "-wal") == badWal) << "its WAL moves with it";
        }

        EXPECT_FALSE(store->IsInMemory());
        EXPECT_FALSE(store->HasKey("old"));
        store->SetInt("fresh", 11);
        // The old store is closed first. In a plain assignment the new store would be opened while
        // the old one was still alive.
        store.reset();
        store = PreferencesStore::Open(path);
        EXPECT_EQ(store->GetInt("fresh"), 11);
        // The count is still one, so the second Open accepted the fresh file and did not move it
        // aside as well.
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u) << log.All();
    }
}

TEST(PreferencesStore, SecondBadFileInTheSameSecondGetsItsOwnAsideName) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    LogCapture log;
    for (unsigned round = 0; round < 3; ++round) {
        WriteFile(path, Garbage(2000, round));
        // The returned store is destroyed at once, so the next round can overwrite the fresh file
        // with new garbage. An aside name used twice would lose an earlier file and leave fewer
        // than three.
        PreferencesStore::Open(path);
    }
    EXPECT_EQ(AsideFiles(path).size(), 3u);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 3u) << log.All();
}

TEST(PreferencesStore, UnusablePlaceFallsBackToMemoryAndLeavesFilesAlone) {
    TempDir dir;
    WriteFile(dir / "plain-file", "not a folder");
    fs::create_directory(dir / "a-folder");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"parent is a regular file", dir / "plain-file/prefs.sqlite3"},
        {"path is a directory", dir / "a-folder"},
        {"empty path", ""},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        LogCapture log;
        auto store = PreferencesStore::Open(path);
        auto errors = log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << log.All();
        // The quotes let the empty path be checked too: the line must then contain ''.
        EXPECT_NE(errors[0].find("'" + path + "'"), std::string::npos) << errors[0];
        EXPECT_TRUE(store->IsInMemory());
        // Path still gives the path that was asked for, although the data is held in memory.
        EXPECT_EQ(store->Path(), path);
        store->SetString("works", "yes");
        EXPECT_EQ(store->GetString("works"), "yes");
        store->Flush();
        // Writing, reading and flushing a store that fell back to memory must not repeat the
        // error.
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u) << log.All();
    }
    // Neither the file nor the folder in the way may be moved aside, changed or filled.
    EXPECT_EQ(ReadFile(dir / "plain-file"), "not a folder");
    EXPECT_TRUE(fs::is_empty(dir / "a-folder"));
}

// A failing write (here: the file size limit, as a full disk would) is one error line naming the
// key with SQLite's message; nothing throws, the old state stays readable and later writes work.
// Runs in a child so that the limit does not reach the test runner.
TEST(PreferencesStore, WriteErrorIsLoggedOnceAndChangesNothing) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    // A failed gtest check in the child would not reach the parent process, so each check returns
    // its own number as the exit code, and the parent expects 0.
    int status = RunInChild([&]() -> int {
        // Exit code 0 or the number of the failed check, explained on standard error.
        auto fail = [](int code, const std::string& why) {
            std::fprintf(stderr, "check %d failed: %s\n", code, why.c_str());
            return code;
        };
        std::vector<std::string> errors;
        Log::SetEchoToStderr(false);
        Log::Subscribe([&](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
        auto store = PreferencesStore::Open(path);
        store->SetString("small", "before");
        // Puts "small" in the main file before the limit applies, so the later checks start from a
        // state that was fully written.
        store->Flush();
        signal(SIGXFSZ, SIG_IGN);  // get EFBIG from write() instead of a signal
        // The limit is 262144 bytes and the value for "big" is 4 << 20 = 4194304 bytes, sixteen
        // times as much, so that write cannot fit. The short writes to "small" can.
        rlimit limit{256 * 1024, 256 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return fail(1, "setrlimit");
        store->SetString("big", std::string(4 << 20, 'x'));
        if (errors.size() != 1) return fail(2, std::to_string(errors.size()) + " error lines");
        if (errors[0].find("SetString('big') failed: disk I/O error (File too large)") == std::string::npos)
            return fail(3, errors[0]);
        if (store->HasKey("big") || store->GetString("big", "none") != "none")
            return fail(4, "big was stored");
        if (store->GetString("small") != "before") return fail(5, "small lost");
        // A later write has to succeed, which shows that the failed one did not leave the store
        // stuck in an unfinished transaction.
        store->SetString("small", "after");
        if (store->GetString("small") != "after") return fail(6, "no write after the failure");
        if (errors.size() != 1) return fail(7, errors.back());
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// The writer is killed with SIGKILL at an arbitrary moment; every write it had acknowledged (the
// call returned) must be in the reopened store, and the file must be intact.
TEST(PreferencesStore, AcknowledgedWritesSurviveKill9) {
    std::random_device device;
    const unsigned seed = device();
    // Prints the seed when a check fails, so the same delays can be tried again. The exact moment
    // of the kill still depends on timing.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const std::string path = dir / "prefs.sqlite3";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // If the child kept its own copy of the read end, the pipe would stay open after the
            // parent had gone, and the endless loop would block on a full pipe and never stop.
            close(fds[0]);
            auto store = PreferencesStore::Open(path);
            for (int i = 0;; ++i) {
                // The value depends on i, for example 22 for key-3, so a value that ended up under
                // the wrong key counts as missing.
                store->SetInt("key-" + std::to_string(i), i * 7 + 1);
                store->SetString("last", std::to_string(i));
                char ack = 1;  // one byte per acknowledged iteration
                // The byte is sent after both setters have returned, so n bytes mean that
                // iterations 0 to n - 1 are complete.
                if (write(fds[1], &ack, 1) != 1) _exit(3);
            }
        }
        // The parent has to give up its write end. Otherwise the draining loop after the kill
        // would never see the end of the pipe and would wait for ever.
        close(fds[1]);
        // Gives 200 to 1199 acknowledged iterations before the kill.
        const int killAfter = 200 + static_cast<int>(rng() % 1000);
        int acked = 0;
        char buffer[4096];
        while (acked < killAfter) {
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0) << "the writer stopped early";
            acked += static_cast<int>(n);
        }
        usleep(rng() % 3000);  // land somewhere inside a write
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Bytes the child wrote before it died are still in the pipe. They stand for acknowledged
        // writes as well, so they are added before the keys are checked.
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) acked += static_cast<int>(n);
        close(fds[0]);

        // A plain connection checks the file before the store sees it. If the store went first, it
        // could move a damaged file aside and leave a sound new one to be checked.
        EXPECT_EQ(RawQuery(path, "PRAGMA integrity_check"), "ok");
        LogCapture log;
        auto store = PreferencesStore::Open(path);
        EXPECT_TRUE(log.Lines(LogLevel::Error).empty()) << log.All();
        EXPECT_FALSE(store->IsInMemory());
        int missing = 0;
        // Counts the losses and reports them once, so that a bad run does not print a failure for
        // each key.
        for (int i = 0; i < acked; ++i)
            if (store->GetInt("key-" + std::to_string(i), -1) != i * 7 + 1) ++missing;
        EXPECT_EQ(missing, 0) << "of " << acked << " acknowledged writes";
        // The last iteration may have been stored without its byte being sent. With 500 bytes
        // received, "last" is 499 or 500, so the check is for at least 499.
        EXPECT_GE(std::stoi(store->GetString("last", "-1")), acked - 1);
    }
}

TEST(Preferences, UnboundReadsGiveDefaultsAndEachWriteIsDroppedWithAWarning) {
    // The binding is shared by the whole process, so the test clears it first and does not rely on
    // what ran before.
    Preferences::Bind(nullptr);
    LogCapture log;
    EXPECT_FALSE(Preferences::HasKey("volume"));
    EXPECT_EQ(Preferences::GetInt("volume", 8), 8);
    EXPECT_EQ(Preferences::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("lake", "north"), "north");
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
    Preferences::SetInt("volume", 1);
    Preferences::SetFloat("volume", 1);
    Preferences::SetString("lake", "south");
    Preferences::DeleteKey("volume");
    Preferences::DeleteAll();
    Preferences::Flush();
    auto warnings = log.Lines(LogLevel::Warning);
    // Six calls, six warnings: the three setters, DeleteKey, DeleteAll and also Flush. The reads
    // before them gave none.
    ASSERT_EQ(warnings.size(), 6u) << log.All();
    EXPECT_NE(warnings[0].find("'volume'"), std::string::npos) << warnings[0];
    // The default comes back, so the dropped SetInt was not kept anywhere for later.
    EXPECT_EQ(Preferences::GetInt("volume", 8), 8);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST(Preferences, ForwardsToTheBoundStoreUntilUnbound) {
    auto store = PreferencesStore::Open(":memory:");
    // Bind is given a plain pointer while the test keeps ownership, so the binding has to be
    // cleared before the store is destroyed.
    Preferences::Bind(store.get());
    EXPECT_EQ(Preferences::Bound(), store.get());
    Preferences::SetInt("volume", 3);
    Preferences::SetFloat("speed", 1.25f);
    store->SetString("lake", "east");
    EXPECT_EQ(store->GetInt("volume"), 3);
    EXPECT_EQ(Preferences::GetFloat("speed"), 1.25f);
    EXPECT_EQ(Preferences::GetString("lake"), "east");
    EXPECT_EQ(Preferences::GetFloat("volume", -1), -1);  // same type rule
    Preferences::DeleteKey("speed");
    EXPECT_FALSE(store->HasKey("speed"));
    Preferences::DeleteAll();
    EXPECT_FALSE(store->HasKey("volume"));
    store->SetInt("volume", 4);
    // Unbinding only cuts the connection: the facade goes back to defaults while the store keeps
    // its 4.
    Preferences::Bind(nullptr);
    EXPECT_EQ(Preferences::GetInt("volume", 9), 9);
    EXPECT_EQ(store->GetInt("volume"), 4);
}

namespace {
// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv may change or free the text that getenv pointed
        // to. The name is kept only as a pointer, so it has to outlive the object.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, which is different from one set to
        // an empty string. The destructor unsets it in the first case and sets it to "" in the
        // second.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace

TEST(Preferences, DefaultPathPrefersTheEnvironmentThenTheUserDataFolder) {
    TempDir dir;
    // Points the user data folder at the temporary directory, because DefaultPath creates folders
    // there and the test must not touch the real one.
    ScopedEnv data("XDG_DATA_HOME", dir.Path().c_str());
    {
        ScopedEnv prefs("BRINHOLT_PREFS", "/somewhere/else.sqlite3");
        EXPECT_EQ(Preferences::DefaultPath(), "/somewhere/else.sqlite3");
    }
    // An unset variable and an empty one must behave alike. The cast gives both list elements the
    // same type; with a bare nullptr the type of the list could not be deduced.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv prefs("BRINHOLT_PREFS", unset);
        EXPECT_EQ(Preferences::DefaultPath(), dir / "Corvale/Brinholt/preferences.sqlite3");
    }
    // Nothing in the test creates this folder, so it has to come from the DefaultPath calls.
    EXPECT_TRUE(fs::is_directory(dir / "Corvale/Brinholt"));
}

// A stored value no getter can use reads as the default with one warning naming the key, until a
// write repairs it.
TEST(PreferencesStore, UnusableStoredValuesReadAsDefaultsWarnOnceAndAreRepairedByAWrite) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    struct Case {
        const char* what;
        const char* damage;  // SQL that stores the value under key 'k'
        // Calls the getter and tells whether its default came back. It is run several times for
        // each case, so it must not write to the store.
        std::function<bool(PreferencesStore&)> readsAsDefault;
        const char* warning;
        std::function<bool(PreferencesStore&)> repaired;  // a sound write, then a sound read
    };
    // Shared by the cases that read an int. 4 lies within 0 to 10, so the read with a range must
    // accept the repaired value.
    auto intRepair = [](PreferencesStore& s) {
        s.SetInt("k", 4);
        return s.GetInt("k", -1, 0, 10) == 4;
    };
    // 1099511627776 is 2^40, far above INT_MAX, and 1e300 is far above the largest float, about
    // 3.4e38. In the range case the default -1 lies outside 0 to 2147483647 itself and is still
    // returned as given.
    const std::vector<Case> cases = {
        {"a string where an int is read", "INSERT INTO prefs VALUES('k', '3')",
         [](PreferencesStore& s) { return s.GetInt("k", -1) == -1; },
         "holds a string, not an int as GetInt reads it", intRepair},
        {"an int wider than an int", "INSERT INTO prefs VALUES('k', 1099511627776)",
         [](PreferencesStore& s) { return s.GetInt("k", -1) == -1; },
         "1099511627776, beyond the range of an int", intRepair},
        {"an int outside the range asked for", "INSERT INTO prefs VALUES('k', -5)",
         [](PreferencesStore& s) { return s.GetInt("k", -1, 0, INT_MAX) == -1; },
         "holds -5, outside 0 to 2147483647", intRepair},
        {"a double beyond the float range", "INSERT INTO prefs VALUES('k', 1e300)",
         [](PreferencesStore& s) { return s.GetFloat("k", 0.5f) == 0.5f; }, "beyond the range of a float",
         [](PreferencesStore& s) {
             s.SetFloat("k", 2.0f);
             return s.GetFloat("k") == 2.0f;
         }},
        {"an int where a string is read", "INSERT INTO prefs VALUES('k', 7)",
         [](PreferencesStore& s) { return s.GetString("k", "none") == "none"; }, "holds an int, not a string",
         [](PreferencesStore& s) {
             s.SetString("k", "Level2");
             return s.GetString("k") == "Level2";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case inserts the same key, so a row left by the previous case would make the INSERT
        // fail.
        fs::remove(path);
        PreferencesStore::Open(path).reset();  // creates the schema
        RawQuery(path, c.damage);
        LogCapture log;
        auto store = PreferencesStore::Open(path);
        EXPECT_TRUE(c.readsAsDefault(*store));
        // The second read has to give the default again but add no warning, which is why exactly
        // one is expected below.
        EXPECT_TRUE(c.readsAsDefault(*store));
        auto warnings = log.Lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << log.All();
        EXPECT_NE(warnings[0].find("'k' "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        EXPECT_TRUE(c.repaired(*store));
        // Damaged again after the repair: it warns again.
        store.reset();
        // The repair left a good row under 'k'. It has to go before the same damage can be
        // inserted again.
        RawQuery(path, "DELETE FROM prefs");
        RawQuery(path, c.damage);
        store = PreferencesStore::Open(path);
        EXPECT_TRUE(c.readsAsDefault(*store));
        // The count runs from the start of the capture: one warning before the repair, one after
        // the new damage, and none from the repair itself.
        EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 2u) << log.All();
        EXPECT_TRUE(log.Lines(LogLevel::Error).empty()) << log.All();
    }
}

// The writes of a transaction reach the file together, at the outermost commit; reads inside see
// them at once.
TEST(PreferencesStore, TransactionsCommitTheirWritesTogether) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    auto store = PreferencesStore::Open(path);
    // Two begins and one commit leave the outer transaction open, so the file still shows no rows
    // at the first count. The second commit closes it, and all three rows appear together.
    store->BeginTransaction();
    store->SetInt("CurrentChapterLevel", 1);
    store->BeginTransaction();  // nested: commits nothing by itself
    store->SetString("LastLevel", "Level2");
    store->CommitTransaction();
    EXPECT_EQ(store->GetInt("CurrentChapterLevel"), 1);
    // RawQuery uses its own connection, which sees only committed data. The store's own read just
    // above already sees its uncommitted value.
    EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM prefs"), "0");  // another reader sees nothing yet
    store->SetInt("FakeLevel", 2);
    store->CommitTransaction();
    EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM prefs"), "3");
    store->SetInt("FakeLevel", 3);  // outside: committed at once, as always
    EXPECT_EQ(RawQuery(path, "SELECT v FROM prefs WHERE key = 'FakeLevel'"), "3");
}

// The copy kept before a wipe is a store that opens with everything the original held.
TEST(PreferencesStore, BackupIsAStoreWithEverythingInIt) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    auto store = PreferencesStore::Open(path);
    store->SetInt("FakeLevel", 12);
    store->SetString("LastLevel", "Level3");
    std::string error;
    const std::string copy = store->Backup(error);
    // An empty path means that Backup failed and that the reason is in error.
    ASSERT_FALSE(copy.empty()) << error;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the copy's path begins with this prefix.
    EXPECT_EQ(copy.rfind(path + ".backup-", 0), 0u) << copy;
    EXPECT_NE(store->Backup(error), copy);  // a second copy in the same second gets its own name
    // The original is emptied before the copy is opened, so the values read below can only come
    // from the copy.
    store->DeleteAll();
    LogCapture log;
    auto kept = PreferencesStore::Open(copy);
    EXPECT_FALSE(kept->IsInMemory());
    EXPECT_EQ(kept->GetInt("FakeLevel"), 12);
    EXPECT_EQ(kept->GetString("LastLevel"), "Level3");
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty()) << log.All();
    // A store in memory has no file to put a copy beside, so Backup refuses and gives the reason.
    EXPECT_TRUE(PreferencesStore::Open(":memory:")->Backup(error).empty());
    EXPECT_EQ(error, "the store is in memory");
}
