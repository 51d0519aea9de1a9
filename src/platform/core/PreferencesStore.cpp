// The preferences store on SQLite. Over 600 lines for a reason: opening, examining and moving
// aside a damaged file, the typed reads with their repair, writes, transactions and backup all go
// through one connection's prepared statements and one error path, and each relies on what the
// opening checked. The file's handling comes first, then the operations in the header's order.
#include "platform/core/PreferencesStore.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace Platform {

namespace fs = std::filesystem;

namespace {

// Marks our files in the database header, so that another program's database given as the store
// path is recognised as foreign rather than extended.
constexpr int kApplicationId = 0x42724E50;
constexpr int kSchemaVersion = 1;
// Compared verbatim with sqlite_schema.sql, which keeps the statement text as written.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, v ANY NOT NULL) STRICT, WITHOUT ROWID";
// Another process holding the file (a second game instance) makes a call wait this long before it
// fails; a commit takes tens of microseconds, so waiting at all is rare.
constexpr int kBusyTimeoutMs = 1000;
// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool IsCorruption(int rc) {
    rc &= 0xff;  // primary code of an extended one
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// SQLite's message for a failure, with the OS error for the codes that come from the file system
// ("disk I/O error" alone does not say the disk is full or the file too large).
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errmsg(db);
    if (text.empty() || text == "not an error") text = sqlite3_errstr(rc);
    int primary = rc & 0xff;
    int osError = sqlite3_system_errno(db);
    if (osError != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        text += " (" + std::string(std::strerror(osError)) + ")";
    return text;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    int bytes = sqlite3_column_bytes(s, column);  // after column_text: the length of that text
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// Runs one fixed statement (never user data) to completion, handing each row to `onRow`.
// Returns SQLITE_OK or the error code, with SQLite's message in `message`.
int Exec(sqlite3* db, const char* sql, std::string& message,
         const std::function<void(sqlite3_stmt*)>& onRow = nullptr) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (onRow) onRow(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) message = ErrorText(db, rc);
    sqlite3_finalize(s);
    return rc;
}

enum class Shape { Empty, Ours, Foreign };

// Reads the header fields and the table definition. `detail` says why a Foreign file is foreign.
int ExamineSchema(sqlite3* db, Shape& shape, std::string& detail, std::string& message) {
    long long applicationId = 0, version = 0, objects = 0;
    std::string tableSql;
    bool hasTable = false;
    auto intOf = [](long long& out) { return [&out](sqlite3_stmt* s) { out = sqlite3_column_int64(s, 0); }; };
    int rc = Exec(db, "PRAGMA application_id", message, intOf(applicationId));
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA user_version", message, intOf(version));
    if (rc == SQLITE_OK) rc = Exec(db, "SELECT count(*) FROM sqlite_schema", message, intOf(objects));
    if (rc == SQLITE_OK)
        rc = Exec(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", message,
                  [&](sqlite3_stmt* s) {
                      hasTable = true;
                      tableSql = ColumnText(s, 0);
                  });
    if (rc != SQLITE_OK) return rc;

    if (applicationId == 0 && version == 0 && objects == 0) {
        shape = Shape::Empty;
    } else if (applicationId != kApplicationId) {
        shape = Shape::Foreign;
        detail = "another program's database (application_id " + std::to_string(applicationId) + ", " +
                 std::to_string(objects) + " schema objects)";
    } else if (version != kSchemaVersion) {
        shape = Shape::Foreign;
        detail = "unknown schema version " + std::to_string(version);
    } else if (!hasTable || tableSql != kCreateTable) {
        shape = Shape::Foreign;
        detail = hasTable ? "table prefs has an unexpected definition" : "table prefs is missing";
    } else {
        shape = Shape::Ours;
    }
    return SQLITE_OK;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the database and its companion files to a free `<path>.corrupt-<unix seconds>[-n]`.
// Returns the new main file name, or "" with `error` set. A companion that cannot be renamed is
// deleted instead: left in place, a stale WAL would be replayed into the fresh store.
std::string MoveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    for (int n = 2;; ++n) {
        bool taken = Exists(aside);
        for (const char* suffix : kCompanionSuffixes) taken = taken || Exists(aside + suffix);
        if (!taken) break;
        aside = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = "cannot rename it to '" + aside + "': " + ec.message();
        return "";
    }
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path + suffix;
        if (!Exists(companion)) continue;
        fs::rename(companion, aside + suffix, ec);
        if (ec) fs::remove(companion, ec);
        if (ec) {
            error = "cannot move or delete '" + companion + "': " + ec.message();
            return "";
        }
    }
    return aside;
}

}  // namespace

struct PreferencesStore::Value {
    long long i = 0;
    double d = 0;
    std::string s;
};

namespace {
enum class Verdict { Ok, Corrupt, Unusable };
}  // namespace

// Owns what Connect made until the store takes it over.
struct PreferencesStore::Connection {
    sqlite3* db = nullptr;
    Statements st;
    Verdict verdict = Verdict::Ok;
    std::string reason;

    Connection() = default;
    Connection(Connection&& o) noexcept
        : db(std::exchange(o.db, nullptr)),
          st(std::exchange(o.st, {})),
          verdict(o.verdict),
          reason(std::move(o.reason)) {}
    Connection& operator=(Connection&&) = delete;
    ~Connection() {
        for (sqlite3_stmt* s : {st.select, st.upsert, st.remove, st.removeAll, st.checkpoint})
            sqlite3_finalize(s);
        if (db && verdict != Verdict::Ok) {
            // A rejected file is about to be moved aside or left alone: closing must not
            // checkpoint its WAL into it, nor delete that WAL.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            int keep = 1;
            sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        }
        sqlite3_close_v2(db);  // accepts null
    }
    Connection&& Failed(int rc, const std::string& what, const std::string& message) {
        verdict = IsCorruption(rc) ? Verdict::Corrupt : Verdict::Unusable;
        reason = what + ": " + (message.empty() ? sqlite3_errstr(rc) : message);
        return std::move(*this);
    }
    Connection&& Failed(Verdict v, std::string why) {
        verdict = v;
        reason = std::move(why);
        return std::move(*this);
    }
    // Hands the database and statements to a new store.
    std::unique_ptr<PreferencesStore> Into(const std::string& path, bool inMemory) {
        return std::unique_ptr<PreferencesStore>(
            new PreferencesStore(path, std::exchange(db, nullptr), std::exchange(st, {}), inMemory));
    }
};

PreferencesStore::Connection PreferencesStore::Connect(const std::string& file) {
    const bool memory = file == ":memory:";
    Connection c;
    std::string message;
    int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return c.Failed(rc, "cannot open", c.db ? ErrorText(c.db, rc) : "");
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // SQLite opens a write-protected file read-only without complaint; every write would fail.
    if (sqlite3_db_readonly(c.db, "main") == 1) return c.Failed(Verdict::Unusable, "the file is read-only");

    if (!memory) {
        // Per connection, not stored in the file: commits need no fsync, checkpoints still sync.
        rc = Exec(c.db, "PRAGMA synchronous = NORMAL", message);
        if (rc != SQLITE_OK) return c.Failed(rc, "cannot read it", message);
    }

    // Check before writing anything, so that a foreign or damaged file is moved aside unchanged.
    std::string firstProblem;
    rc = Exec(c.db, "PRAGMA quick_check", message, [&](sqlite3_stmt* s) {
        if (firstProblem.empty()) firstProblem = ColumnText(s, 0);
    });
    if (rc != SQLITE_OK) return c.Failed(rc, "PRAGMA quick_check failed", message);
    if (firstProblem != "ok") {
        if (firstProblem.size() > 200) firstProblem.resize(200);
        return c.Failed(Verdict::Corrupt, "PRAGMA quick_check reports: " + firstProblem);
    }
    Shape shape = Shape::Empty;
    std::string detail;
    rc = ExamineSchema(c.db, shape, detail, message);
    if (rc != SQLITE_OK) return c.Failed(rc, "cannot read the schema", message);
    if (shape == Shape::Foreign) return c.Failed(Verdict::Corrupt, detail);

    if (!memory) {
        // Stored in the file once set; the pragma answers with the mode now in force.
        std::string mode;
        rc = Exec(c.db, "PRAGMA journal_mode = WAL", message,
                  [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
        if (rc != SQLITE_OK) return c.Failed(rc, "cannot set the journal mode", message);
        if (mode != "wal")
            Log::Warning("Preferences store '" + file + "': write-ahead log unavailable, journal mode is '" +
                         mode + "'; writes will be slower");
    }

    if (shape == Shape::Empty) {
        // Re-examine under the write lock: another process may have created the schema meanwhile.
        rc = Exec(c.db, "BEGIN IMMEDIATE", message);
        if (rc == SQLITE_OK) rc = ExamineSchema(c.db, shape, detail, message);
        if (rc == SQLITE_OK && shape == Shape::Empty) {
            rc = Exec(c.db, kCreateTable, message);
            if (rc == SQLITE_OK)
                rc = Exec(c.db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str(),
                          message);
            if (rc == SQLITE_OK)
                rc = Exec(c.db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(), message);
        }
        if (rc == SQLITE_OK) rc = Exec(c.db, "COMMIT", message);
        if (rc != SQLITE_OK) {
            std::string ignored;
            Exec(c.db, "ROLLBACK", ignored);
            return c.Failed(rc, "cannot create the schema", message);
        }
        if (shape == Shape::Foreign) return c.Failed(Verdict::Corrupt, detail);
    }

    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } const statements[] = {
        {&c.st.select, "SELECT v FROM prefs WHERE key = ?1"},
        {&c.st.upsert,
         "INSERT INTO prefs(key, v) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET v = excluded.v"},
        {&c.st.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&c.st.removeAll, "DELETE FROM prefs"},
        {&c.st.checkpoint, "PRAGMA wal_checkpoint(TRUNCATE)"},
    };
    for (const auto& [slot, sql] : statements) {
        rc = sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
        if (rc != SQLITE_OK) return c.Failed(rc, "cannot prepare statements", ErrorText(c.db, rc));
    }
    return c;
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory(const std::string& path) {
    Connection c = Connect(":memory:");
    if (c.verdict != Verdict::Ok)
        Log::Error("Preferences store '" + path + "': not even an in-memory database could be opened (" +
                   c.reason + "); preferences read as defaults and writes are dropped");
    return c.Into(path, true);
}

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::string& path) {
    if (path == ":memory:") return OpenInMemory(path);
    const std::string where = "Preferences store '" + path + "'";

    std::string problem;  // why `path` cannot hold a store, for the single error line
    if (path.empty()) {
        problem = "the path is empty";
    } else {
        std::error_code ec;
        fs::path dir = fs::path(path).parent_path();
        if (!dir.empty() && !fs::is_directory(dir, ec)) {
            fs::create_directories(dir, ec);
            if (ec) problem = "cannot create directory '" + dir.string() + "': " + ec.message();
        }
    }

    if (problem.empty()) {
        std::string corruption;  // set when the file is there but bad
        {
            Connection first = Connect(path);
            if (first.verdict == Verdict::Ok) return first.Into(path, false);
            (first.verdict == Verdict::Corrupt ? corruption : problem) = first.reason;
        }  // closed before renaming, so that no lock or cached page refers to the old file
        if (!corruption.empty()) {
            std::string moveError;
            std::string aside = MoveAside(path, moveError);
            if (aside.empty()) {
                problem = "damaged or not a preferences store: " + corruption +
                          "; and it could not be moved aside: " + moveError;
            } else {
                Connection fresh = Connect(path);
                if (fresh.verdict == Verdict::Ok) {
                    Log::Error(where + " is damaged or not a preferences store (" + corruption +
                               "); moved it to '" + aside + "' and started a fresh store");
                    return fresh.Into(path, false);
                }
                problem = "damaged or not a preferences store: " + corruption + "; moved it to '" + aside +
                          "' but a fresh store could not be created: " + fresh.reason;
            }
        }
    }
    Log::Error(where + " cannot be used (" + problem +
               "); keeping preferences in memory, they will not be saved this session");
    return OpenInMemory(path);
}

std::string PreferencesStore::QuoteKey(const std::string& key) {
    // Cut on a UTF-8 boundary so the line stays valid text.
    constexpr size_t kMax = 64;
    size_t end = key.size();
    if (end > kMax) {
        end = kMax;
        while (end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80) --end;
    }
    std::string out = "'";
    for (size_t i = 0; i < end; ++i) {
        auto c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7F) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "'";
    if (end < key.size()) out += "... (" + std::to_string(key.size()) + " bytes)";
    return out;
}

PreferencesStore::PreferencesStore(std::string path, sqlite3* db, Statements statements, bool inMemory)
    : path_(std::move(path)), db_(db), stmt_(statements), inMemory_(inMemory) {}

PreferencesStore::~PreferencesStore() {
    if (!inMemory_) Flush();
    for (sqlite3_stmt* s : {stmt_.select, stmt_.upsert, stmt_.remove, stmt_.removeAll, stmt_.checkpoint})
        sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

void PreferencesStore::Fail(const char* op, const std::string* key, const std::string& message) const {
    Log::Error("Preferences store '" + path_ + "': " + op + "(" + (key ? QuoteKey(*key) : "") +
               ") failed: " + message);
}

namespace {
int BindKey(sqlite3_stmt* s, const std::string& key) {
    // data() is never null, so an empty key binds as empty text, not NULL. The key outlives the
    // step, so SQLite need not copy it.
    return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}
// Leaves the statement ready for the next call and drops its pointers into the caller's strings.
void Release(sqlite3_stmt* s) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}
}  // namespace

namespace {
const char* TypeName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER:
            return "an int";
        case SQLITE_FLOAT:
            return "a float";
        case SQLITE_TEXT:
            return "a string";
        default:
            return "a value of no preferences type";
    }
}
}  // namespace

void PreferencesStore::WarnUnusable(const std::string& key, const std::string& what) const {
    {
        std::lock_guard lock(mutex_);
        if (!warned_.insert(key).second) return;
    }
    Log::Warning("Preferences store '" + path_ + "': " + QuoteKey(key) + " " + what +
                 "; it reads as absent until it is written again");
}

void PreferencesStore::Repaired(const std::string* key) {
    // Under mutex_.
    if (warned_.empty()) return;
    if (key)
        warned_.erase(*key);
    else
        warned_.clear();
}

bool PreferencesStore::Read(const char* op, const std::string& key, int wantedType, Value& out) const {
    bool matched = false;
    int storedType = 0;
    std::string error;
    {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = stmt_.select;
        if (!s) return false;
        int rc = BindKey(s, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            storedType = sqlite3_column_type(s, 0);
            matched = storedType == wantedType;
            if (matched && wantedType == SQLITE_INTEGER) out.i = sqlite3_column_int64(s, 0);
            if (matched && wantedType == SQLITE_FLOAT) out.d = sqlite3_column_double(s, 0);
            if (matched && wantedType == SQLITE_TEXT) out.s = ColumnText(s, 0);
        } else if (rc != SQLITE_DONE) {
            error = ErrorText(db_, rc);
        }
        Release(s);
    }
    if (!error.empty()) Fail(op, &key, error);
    if (storedType != 0 && !matched)
        WarnUnusable(key, std::string("holds ") + TypeName(storedType) + ", not " + TypeName(wantedType) +
                              " as " + op + " reads it");
    return matched;
}

template <class BindValue>
void PreferencesStore::Modify(const char* op, const std::string* key, sqlite3_stmt* s, BindValue bindValue) {
    std::string error;
    {
        std::lock_guard lock(mutex_);
        if (!s) return;  // no database at all; said once at Open
        int rc = key ? BindKey(s, *key) : SQLITE_OK;
        if (rc == SQLITE_OK) rc = bindValue(s);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            error = ErrorText(db_, rc);
        } else {
            Repaired(key);
        }
        Release(s);
    }
    if (!error.empty()) Fail(op, key, error);
}

bool PreferencesStore::HasKey(const std::string& key) const {
    std::string error;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = stmt_.select;
        if (!s) return false;
        int rc = BindKey(s, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        found = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            error = ErrorText(db_, rc);
        }
        Release(s);
    }
    if (!error.empty()) Fail("HasKey", &key, error);
    return found;
}

int PreferencesStore::GetInt(const std::string& key, int def) const {
    Value v;
    if (!Read("GetInt", key, SQLITE_INTEGER, v)) return def;
    // Only SetInt writes integers, but a hand-edited file could hold a wider one.
    if (v.i >= INT_MIN && v.i <= INT_MAX) return static_cast<int>(v.i);
    WarnUnusable(key, "holds " + std::to_string(v.i) + ", beyond the range of an int");
    return def;
}

int PreferencesStore::GetInt(const std::string& key, int def, int min, int max) const {
    Value v;
    if (!Read("GetInt", key, SQLITE_INTEGER, v)) return def;
    if (v.i >= min && v.i <= max) return static_cast<int>(v.i);
    WarnUnusable(key, "holds " + std::to_string(v.i) + ", outside " + std::to_string(min) + " to " +
                          std::to_string(max));
    return def;
}

float PreferencesStore::GetFloat(const std::string& key, float def) const {
    Value v;
    if (!Read("GetFloat", key, SQLITE_FLOAT, v)) return def;
    // A finite double beyond float range (hand-edited file) has no float value.
    if (std::isfinite(v.d) && std::fabs(v.d) > FLT_MAX) {
        WarnUnusable(key, "holds " + std::to_string(v.d) + ", beyond the range of a float");
        return def;
    }
    return static_cast<float>(v.d);
}

std::string PreferencesStore::GetString(const std::string& key, std::string def) const {
    Value v;
    if (!Read("GetString", key, SQLITE_TEXT, v)) return def;
    return std::move(v.s);
}

void PreferencesStore::SetInt(const std::string& key, int value) {
    Modify("SetInt", &key, stmt_.upsert,
           [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 2, value); });
}

void PreferencesStore::SetFloat(const std::string& key, float value) {
    if (std::isnan(value)) {
        // SQLite would store a NaN as NULL, which is no float at all.
        Log::Warning("Preferences store '" + path_ + "': SetFloat(" + QuoteKey(key) +
                     ") ignored a NaN; the key keeps its previous value");
        return;
    }
    Modify("SetFloat", &key, stmt_.upsert,
           [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 2, static_cast<double>(value)); });
}

void PreferencesStore::SetString(const std::string& key, const std::string& value) {
    Modify("SetString", &key, stmt_.upsert, [&value](sqlite3_stmt* s) {
        return sqlite3_bind_text64(s, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    });
}

void PreferencesStore::DeleteKey(const std::string& key) {
    Modify("DeleteKey", &key, stmt_.remove, [](sqlite3_stmt*) { return SQLITE_OK; });
}

void PreferencesStore::DeleteAll() {
    Modify("DeleteAll", nullptr, stmt_.removeAll, [](sqlite3_stmt*) { return SQLITE_OK; });
}

bool PreferencesStore::ExecLocked(const char* op, const char* sql) {
    // Under mutex_.
    std::string message;
    if (Exec(db_, sql, message) == SQLITE_OK) return true;
    Log::Error("Preferences store '" + path_ + "': " + op + " failed: " + message);
    return false;
}

void PreferencesStore::BeginTransaction() {
    std::lock_guard lock(mutex_);
    if (!db_) return;
    // IMMEDIATE: the write lock is taken now, so a busy file fails here, not in the middle.
    if (transactionDepth_ == 0 && !ExecLocked("BeginTransaction", "BEGIN IMMEDIATE")) return;
    ++transactionDepth_;
}

void PreferencesStore::CommitTransaction() {
    std::lock_guard lock(mutex_);
    if (!db_ || transactionDepth_ == 0) return;
    if (--transactionDepth_ > 0) return;
    if (!ExecLocked("CommitTransaction", "COMMIT")) {
        // Nothing of the group is kept: the store stays as it was before it began.
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
    }
}

std::string PreferencesStore::Backup(std::string& error) {
    std::lock_guard lock(mutex_);
    if (!db_ || path_ == ":memory:" || path_.empty()) {
        error = "the store is in memory";
        return "";
    }
    const std::string base = path_ + ".backup-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(copy, "main", db_, "main");
        if (!b) {
            rc = sqlite3_errcode(copy);
        } else {
            rc = sqlite3_backup_step(b, -1);
            int finish = sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    if (rc != SQLITE_OK) error = copy ? ErrorText(copy, rc) : sqlite3_errstr(rc);
    sqlite3_close_v2(copy);
    if (rc != SQLITE_OK) {
        std::error_code ec;
        fs::remove(target, ec);
        error = "cannot copy it to '" + target + "': " + error;
        return "";
    }
    return target;
}

void PreferencesStore::Flush() {
    std::string error;
    bool busy = false;
    {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = stmt_.checkpoint;
        if (!s) return;
        if (transactionDepth_ > 0) return;  // checkpointing waits for the commit
        int rc;
        // One row: (busy, WAL frames, frames checkpointed). busy = 1 means a reader or writer of
        // another connection kept the checkpoint from completing within the busy timeout.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) busy = sqlite3_column_int(s, 0) != 0;
        if (rc != SQLITE_DONE) error = ErrorText(db_, rc);
        Release(s);
    }
    if (!error.empty())
        Fail("Flush", nullptr, error);
    else if (busy)
        Log::Warning("Preferences store '" + path_ +
                     "': Flush could not checkpoint fully, another connection is using the file");
}

}  // namespace Platform
