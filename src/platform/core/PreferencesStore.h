#pragma once
#include <memory>
#include <mutex>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

// Small persistent settings (volume, last lake, tutorial flags) kept by string key in one SQLite
// file. The game normally reaches it through the Preferences facade.
//
// Types: each key holds exactly one value of one type: int, float or string. A Set of any type
// replaces both the value and the type. A getter returns the stored value only when the stored
// type is its own type; otherwise (missing key, or a key of another type) it returns the default.
// There is no conversion in any direction: after SetInt("k", 1), GetFloat("k", 0.5f) is 0.5f and
// GetString("k") is "". Keys and string values are arbitrary bytes (embedded NULs included),
// compared byte for byte; strings are expected to be UTF-8 but are not checked.
// Floats are stored as doubles widened from the float, so they come back bit for bit (infinities
// included). NaN cannot be stored: SetFloat with a NaN logs a warning and leaves the key as it was.
// A stored value a getter can't use (another type, an int wider than int, a double beyond float
// range, an int outside the range a ranged GetInt asks for) reads as the default, with one warning
// line naming the key; the next write of the key repairs it (and a later fault warns again).
//
// Transactions: Begin/CommitTransaction group the writes in between into one commit, so that a
// step that writes several keys is in the file whole or not at all. They nest; the outermost
// commit is the one that counts, and a write inside is acknowledged only when it returns.
// Reads inside see the writes before them. Preferences::Transaction is the scoped form.
//
// Durability: every Set/Delete outside a transaction is its own committed transaction (WAL,
// synchronous=NORMAL), so once a call has returned its effect survives the process being killed;
// inside one, once the outermost CommitTransaction has returned. It is not fsynced per
// call: an OS crash or power cut may lose the last writes before the next Flush (the file stays
// consistent). Flush() moves the whole WAL into the database file and syncs it; call it when the
// game quits or goes to the background. The destructor flushes too. Besides, SQLite checkpoints
// (and syncs) by itself inside the write that brings the WAL past 1000 pages, about every
// thousand changed keys; that one write takes milliseconds.
//
// Failure: nothing here throws or aborts on a bad file or a failing database. Open() always
// returns a usable store (see Open). An SQLite error during a call logs one error line with the
// key and SQLite's message; the call then returns the default or changes nothing.
//
// Threads: every call may come from any thread; calls are serialised on an internal mutex. A
// write that has to wait for another process holding the file waits up to one second.
class PreferencesStore {
public:
    // Opens or creates the store at `path`, creating missing parent directories. ":memory:" gives
    // a private in-memory store on purpose, with no error.
    // A file that is not a usable preferences store (not an SQLite database, failing
    // PRAGMA quick_check, or another schema) is reported in one error line naming the file and the
    // fault, moved aside together with its -wal, -shm and -journal files to
    // `<path>.corrupt-<unix seconds>` (plus `-2`, `-3`... if taken), and a fresh store is created
    // in its place. If no store can be made at `path` (directory not creatable or not writable,
    // file read-only, locked, I/O error, or the bad file cannot be moved), one error line says
    // so, the file is left untouched, and the store lives in memory for this session
    // (IsInMemory() is then true). Never returns null.
    static std::unique_ptr<PreferencesStore> Open(const std::string& path);

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, std::string def = "") const;
    // An int within [min, max]; anything else stored under `key` reads as `def`.
    int GetInt(const std::string& key, int def, int min, int max) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // Deleting a missing key is not an error.
    void DeleteKey(const std::string& key);
    void DeleteAll();

    void BeginTransaction();
    void CommitTransaction();

    // Copies the whole store to `<path>.backup-<unix seconds>` (plus `-2`, `-3`... if taken), a
    // store file Open accepts, and returns that path; "" with `error` set when no copy could be
    // made (an in-memory store has no place for one).
    std::string Backup(std::string& error);

    // Checkpoints the WAL into the database file, syncs it and truncates the WAL. Blocks on disk
    // I/O (milliseconds): call it at quit or on going to the background, not every frame.
    void Flush();

    // The path given to Open, also when the store fell back to memory.
    const std::string& Path() const { return path_; }
    // True when nothing written will outlive this object.
    bool IsInMemory() const { return inMemory_; }

    // A key as log lines show it: quoted, control bytes escaped, cut after 64 bytes, so that a
    // hostile key can neither split nor flood a line.
    static std::string QuoteKey(const std::string& key);

private:
    struct Value;
    // Cached statements: prepared once by Open, reset after each use, finalised by the destructor.
    struct Statements {
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* removeAll = nullptr;
        sqlite3_stmt* checkpoint = nullptr;
    };
    struct Connection;
    // Opens `file` (":memory:" for memory), checks and if need be creates the schema, prepares the
    // statements. The result says whether a failure means a bad file or an unusable place.
    static Connection Connect(const std::string& file);
    static std::unique_ptr<PreferencesStore> OpenInMemory(const std::string& path);

    PreferencesStore(std::string path, sqlite3* db, Statements statements, bool inMemory);

    // Looks `key` up. True and `out` filled only if the key exists and holds `wantedType` (an
    // SQLite fundamental type code). An error is logged and reads as missing.
    bool Read(const char* op, const std::string& key, int wantedType, Value& out) const;
    // Binds `key` (if any) to ?1, lets `bindValue` bind ?2, runs `statement` to completion and
    // logs a failure.
    template <class BindValue>
    void Modify(const char* op, const std::string* key, sqlite3_stmt* statement, BindValue bindValue);
    void Fail(const char* op, const std::string* key, const std::string& message) const;
    // The unusable-value warning, once per key until the key is written.
    void WarnUnusable(const std::string& key, const std::string& what) const;
    void Repaired(const std::string* key);  // null: every key
    // Runs one fixed statement under the mutex (transactions); false after logging a failure.
    bool ExecLocked(const char* op, const char* sql);

    mutable std::mutex mutex_;  // guards db_ and stmt_: a statement serves one call at a time
    std::string path_;
    sqlite3* db_;      // owned; null only if not even an in-memory database could be opened
    Statements stmt_;  // all null exactly when db_ is null
    bool inMemory_;
    int transactionDepth_ = 0;              // under mutex_
    mutable std::set<std::string> warned_;  // under mutex_: keys whose unusable value was reported
};

}  // namespace Platform
