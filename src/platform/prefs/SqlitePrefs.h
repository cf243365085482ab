#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The player's profile in a SQLite file. Each write is its own committed
// transaction in WAL mode with synchronous=FULL, so it is on disk when the call
// returns. A file found damaged at Open is renamed aside, never deleted.
// Use from one thread. Failed reads and writes throw std::runtime_error.
class SqlitePrefs : public Prefs {
public:
    struct OpenResult {
        std::unique_ptr<SqlitePrefs> store;
        // Non-empty when a damaged profile was moved aside: a player-facing
        // message naming both the original and the moved file.
        std::string message;
    };

    // Opens or creates the store at path, creating parent folders. Throws
    // std::runtime_error when the file cannot be created or opened for writing.
    static OpenResult Open(const std::string& path);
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

    const std::string& Path() const { return path_; }

private:
    SqlitePrefs(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

    // Opens path as a store. Returns null and fills damage when the file is not
    // a usable profile; throws when it cannot be opened at all.
    static std::unique_ptr<SqlitePrefs> Connect(const std::string& path, std::string& damage);
    std::optional<PrefValue> Find(const std::string& key) const;
    void Run(sqlite3_stmt* statement, const char* what);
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
};

}  // namespace platform
