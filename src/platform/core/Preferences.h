#pragma once
#include <string>

namespace Platform {

class PreferencesStore;

// The game's entry point to its preferences: static calls forwarded to one bound
// PreferencesStore, whose type and durability rules they follow (see PreferencesStore.h).
//
// Unbound (the start, or after Bind(nullptr)), reads return the default, HasKey is false, and each
// write, delete or flush is dropped with one warning line naming the key. Nothing asserts, so code
// and tests may run without a store.
class Preferences {
public:
    // Does not take ownership: the store must outlive the binding. Bind and unbind only while no
    // other thread is inside a Preferences call; calls themselves may come from any thread.
    static void Bind(PreferencesStore* store);
    static PreferencesStore* Bound();

    // The store file to open when no --prefs option is given: $BRINHOLT_PREFS if set and not
    // empty, else SDL's per-user folder for Corvale/Brinholt (which SDL creates) plus
    // "preferences.sqlite3", else "./preferences.sqlite3" if SDL cannot name that folder.
    static std::string DefaultPath();

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int def = 0);
    // An int within [min, max]; a stored value outside it, or of another type, reads as `def`
    // with one warning line naming the key (see PreferencesStore).
    static int GetInt(const std::string& key, int def, int min, int max);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, std::string def = "");

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Flush();
    // A copy of the whole store beside it (PreferencesStore::Backup): its path, or "" with `error`.
    static std::string Backup(std::string& error);

    // Writes that belong together (the keys of one level step, a purchase and its price): made
    // between construction and destruction, they reach the store in one commit, so that a crash
    // or a kill leaves all of them or none. Scopes nest; the outermost one commits. Binds to the
    // store bound at construction.
    //
    //   {
    //       Preferences::Transaction step;
    //       Preferences::SetInt("CurrentChapterLevel", slot);
    //       Preferences::SetString("LastLevel", scene);
    //   }  // committed here
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PreferencesStore* store_;
    };
};

}  // namespace Platform
