/*
 * Passes preference calls to whichever store is bound at the moment. With none bound, reads
 * quietly return the caller's default, while writes, deletions and flushes are dropped with a
 * warning. Bind therefore has to come before the first read that should see saved values.
 */
#include "platform/core/Preferences.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/PreferencesStore.h"

namespace Platform {

namespace {
// Bind doesn't take ownership: a store that is replaced isn't deleted here. The atomic covers the
// pointer alone, not the store's lifetime or its contents.
std::atomic<PreferencesStore*> bound{nullptr};

void Dropped(const char* op, const std::string& key) {
    Log::Warning(std::string("Preferences: no store bound, ") + op + "(" + PreferencesStore::QuoteKey(key) +
                 ") dropped");
}
}  // namespace

void Preferences::Bind(PreferencesStore* store) {
    bound.store(store);
}
PreferencesStore* Preferences::Bound() {
    return bound.load();
}

std::string Preferences::DefaultPath() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("BRINHOLT_PREFS"); env && *env) return env;
    if (char* dir = SDL_GetPrefPath("Corvale", "Brinholt")) {
        std::string path = std::string(dir) + "preferences.sqlite3";  // SDL ends the folder with a separator
        SDL_free(dir);
        return path;
    }
    // Reached when SDL can't supply a folder; the file then lies in the working directory.
    return "./preferences.sqlite3";
}

bool Preferences::HasKey(const std::string& key) {
    PreferencesStore* s = bound.load();
    return s && s->HasKey(key);
}

int Preferences::GetInt(const std::string& key, int def) {
    // Loaded once into a local, so the null check and the call use the same store even if Bind
    // runs in between. The other calls follow the same pattern.
    PreferencesStore* s = bound.load();
    return s ? s->GetInt(key, def) : def;
}

int Preferences::GetInt(const std::string& key, int def, int min, int max) {
    PreferencesStore* s = bound.load();
    // Without a store, `def` comes back as given, not limited to `min` and `max`.
    return s ? s->GetInt(key, def, min, max) : def;
}

float Preferences::GetFloat(const std::string& key, float def) {
    PreferencesStore* s = bound.load();
    return s ? s->GetFloat(key, def) : def;
}

std::string Preferences::GetString(const std::string& key, std::string def) {
    PreferencesStore* s = bound.load();
    // Only the chosen branch is evaluated, so `def` is still intact when there is no store.
    return s ? s->GetString(key, std::move(def)) : def;
}

void Preferences::SetInt(const std::string& key, int value) {
    if (PreferencesStore* s = bound.load())
        s->SetInt(key, value);
    else
        Dropped("SetInt", key);
}

void Preferences::SetFloat(const std::string& key, float value) {
    if (PreferencesStore* s = bound.load())
        s->SetFloat(key, value);
    else
        Dropped("SetFloat", key);
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    if (PreferencesStore* s = bound.load())
        s->SetString(key, value);
    else
        Dropped("SetString", key);
}

void Preferences::DeleteKey(const std::string& key) {
    if (PreferencesStore* s = bound.load())
        s->DeleteKey(key);
    else
        Dropped("DeleteKey", key);
}

void Preferences::DeleteAll() {
    if (PreferencesStore* s = bound.load())
        s->DeleteAll();
    else
        Log::Warning("Preferences: no store bound, DeleteAll() dropped");
}

void Preferences::Flush() {
    if (PreferencesStore* s = bound.load())
        s->Flush();
    else
        Log::Warning("Preferences: no store bound, Flush() dropped");
}

// Without a store, the result is an empty string and the reason is in `error`.
std::string Preferences::Backup(std::string& error) {
    if (PreferencesStore* s = bound.load()) return s->Backup(error);
    error = "no store is bound";
    return "";
}

// Remembers the store, so the commit goes to the one where the transaction began even if another
// is bound meanwhile. That store must outlive this object. If none was bound at this point, the
// object does nothing, even when one is bound later.
Preferences::Transaction::Transaction() : store_(bound.load()) {
    if (store_) store_->BeginTransaction();
}

// Commits on leaving the scope in whatever way, an exception included; writes made before the
// exception are not rolled back here.
Preferences::Transaction::~Transaction() {
    if (store_) store_->CommitTransaction();
}

}  // namespace Platform
