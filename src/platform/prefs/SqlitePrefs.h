#pragma once
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Open refuses a profile that another running copy of the game holds.
class ProfileInUse : public std::runtime_error {
public:
    ProfileInUse(const std::string& what, std::string owner) : std::runtime_error(what), owner(std::move(owner)) {}
    std::string owner;  // "process 1234 (/usr/bin/pocket-arena)", or empty when unknown
};

// The player's profile in a SQLite file. Each write (or batch of writes) is one
// committed transaction in WAL mode with synchronous=FULL, so it is on disk when the
// call returns. A write that fails (a full disk) is kept in memory and tried again;
// nothing stored before is touched. A file found damaged at Open is renamed aside,
// never deleted; a SQLite file of another program is left as it is and refused.
// One process at a time holds a profile (a lock file beside it names the holder).
// Use from one thread. Failed reads throw std::runtime_error.
class SqlitePrefs : public Prefs {
public:
    struct OpenResult {
        std::unique_ptr<SqlitePrefs> store;
        // Non-empty when a damaged profile was moved aside: a player-facing
        // message naming both the original and the moved file.
        std::string message;
        std::string aside;  // where the damaged file went
    };

    // Opens or creates the store at path, creating parent folders. Throws
    // ProfileInUse when another process holds it, and std::runtime_error when the file
    // cannot be created or opened for writing or is another program's database.
    static OpenResult Open(const std::string& path);
    // The mark in the file's header (PRAGMA application_id) that says it is ours.
    static constexpr int32_t kApplicationId = 0x50417265;  // "PAre"
    // Texts are read up to this many bytes (cut at a character): nothing the game stores
    // comes near it, and a huge stored text costs no more than this.
    static constexpr size_t kMaxTextBytes = 1 << 16;
    // $XDG_DATA_HOME/pocket-arena/profile.db, else $HOME/.local/share/pocket-arena/profile.db.
    static std::string DefaultPath();

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    int32_t GetInt(const std::string& key) const override;
    void SetInt(const std::string& key, int32_t value) override;
    std::string GetText(const std::string& key) const override;
    void SetText(const std::string& key, const std::string& value) override;
    bool Has(const std::string& key) const override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, PrefValue>> All() const override;
    void BeginBatch() override { ++batchDepth_; }
    void EndBatch() override;
    bool Unsaved() const override { return unsaved_; }
    void Retry() override { Flush(); }
    void SimulateFullDisk(bool full) override { simulateFull_ = full; }

    const std::string& Path() const { return path_; }

private:
    SqlitePrefs(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}
    // Writes what is pending in one transaction; on failure keeps it for the next try.
    bool Flush();
    void Write(const std::string& key, PrefValue value);

    // Opens path as a store. Returns null and fills damage when the file is not
    // a usable profile; throws when it cannot be opened at all.
    static std::unique_ptr<SqlitePrefs> Connect(const std::string& path, std::string& damage);
    std::optional<PrefValue> Find(const std::string& key) const;
    [[noreturn]] void Fail(sqlite3_stmt* statement, const char* what) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* setInt_ = nullptr;
    sqlite3_stmt* setText_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    // What was read or written so far: the game reads the sound switches every step, and this
    // process is the store's only writer. Filled only after the database has answered.
    mutable std::unordered_map<std::string, std::optional<PrefValue>> known_;
    // Written in memory, not yet on disk: the keys and whether every key goes first.
    std::map<std::string, PrefValue> pending_;
    bool pendingClear_ = false;
    int batchDepth_ = 0;
    bool unsaved_ = false;
    bool simulateFull_ = false;
    std::string lastFailure_;
    int lockFd_ = -1;
};

}  // namespace platform
