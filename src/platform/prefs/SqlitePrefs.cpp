#include "platform/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr int kIntKind = 0;
constexpr int kTextKind = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, num INTEGER NOT NULL, txt TEXT NOT NULL"
    ") WITHOUT ROWID";
// The benchmark's bare upsert copies this statement; keep the two alike.
constexpr const char* kSetInt =
    "INSERT INTO prefs(key, kind, num, txt) VALUES(?1, 0, ?2, '') "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, num = excluded.num, txt = excluded.txt";
constexpr const char* kSetText =
    "INSERT INTO prefs(key, kind, num, txt) VALUES(?1, 1, 0, ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, num = excluded.num, txt = excluded.txt";
constexpr const char* kFind = "SELECT kind, num, txt FROM prefs WHERE key = ?1";
constexpr const char* kAll = "SELECT key, kind, num, txt FROM prefs ORDER BY key";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

// Siblings SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

std::string CantOpen(const std::string& path, const std::string& why) {
    return "Could not open the saved profile " + path + ": " + why;
}

std::string ErrnoText(int err) { return std::system_category().message(err); }

// Runs one statement to the end, keeping the first column of each row.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (!rows) continue;
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            rows->emplace_back(text ? text : "");
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return rc;
}

// SQLite accepts any file at open and only fails on the first read, and it takes
// a file shorter than one page for an empty database (and would write over it).
// A non-empty file without the SQLite header is therefore judged here, untouched.
std::string HeaderDamage(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    auto size = fs::file_size(path, ec);
    if (ec || size == 0) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return {};  // SQLite reports why it cannot open the file
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() < static_cast<std::streamsize>(sizeof header) ||
        std::memcmp(header, "SQLite format 3", sizeof header) != 0)
        return "it is not a profile database";
    return {};
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    if (err != EINVAL && err != ENOSYS) return err;
    // The file system cannot refuse atomically; check first instead.
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves a damaged profile and its siblings to a new name next to it and returns
// that name. Nothing is overwritten or deleted.
std::string MoveAside(const std::string& path) {
    const std::string base = path + ".damaged-" + Timestamp();
    for (int n = 1; n < 10000; ++n) {
        std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = Exists(aside);
        for (const char* suffix : kSiblings) taken = taken || Exists(aside + suffix);
        if (taken) continue;
        int err = RenameNoReplace(path, aside);
        if (err == EEXIST) continue;
        if (err != 0)
            throw std::runtime_error("The saved profile " + path +
                                     " is damaged and could not be moved aside to " + aside + ": " +
                                     ErrnoText(err));
        for (const char* suffix : kSiblings) {
            if (!Exists(path + suffix)) continue;
            err = RenameNoReplace(path + suffix, aside + suffix);
            if (err != 0)
                throw std::runtime_error("The damaged saved profile " + path + " was moved to " + aside +
                                         ", but " + path + suffix + " could not be moved to " + aside +
                                         suffix + ": " + ErrnoText(err));
        }
        return aside;
    }
    throw std::runtime_error("The saved profile " + path +
                             " is damaged and there is no free name to move it aside");
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] != '\0')
        return found->pw_dir;
    throw std::runtime_error("Cannot find a folder for the saved profile: HOME is not set");
}

PrefValue ReadValue(sqlite3_stmt* statement, int first) {
    PrefValue value;
    value.isText = sqlite3_column_int(statement, first) == kTextKind;
    if (value.isText) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, first + 2));
        if (text) value.text.assign(text, static_cast<size_t>(sqlite3_column_bytes(statement, first + 2)));
    } else {
        value.number = static_cast<int32_t>(sqlite3_column_int64(statement, first + 1));
    }
    return value;
}

int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // Bindings are cleared before each call returns, so the caller's buffer is enough.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void Finish(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

}  // namespace

SqlitePrefs::OpenResult SqlitePrefs::Open(const std::string& path) {
    if (path.empty()) throw std::runtime_error("No file was given for the saved profile");
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec)
            throw std::runtime_error("Could not create the folder " + parent.string() +
                                     " for the saved profile: " + ec.message());
    }

    std::string damage = HeaderDamage(path);
    if (damage.empty()) {
        if (auto store = Connect(path, damage)) return {std::move(store), {}};
    }

    std::string aside = MoveAside(path);
    std::string freshDamage;
    auto store = Connect(path, freshDamage);
    if (!store) throw std::runtime_error(CantOpen(path, freshDamage));
    std::string message = "Your saved profile " + path + " was damaged and could not be read (" + damage +
                          "). It has been kept, unchanged, as " + aside +
                          ", and a new empty profile was started at " + path + ".";
    return {std::move(store), std::move(message)};
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Connect(const std::string& path, std::string& damage) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        fs::path folder = fs::path(path).parent_path();
        if (folder.empty()) folder = ".";
        if (access(folder.c_str(), W_OK) != 0) why += " (the folder " + folder.string() + " cannot be written to)";
        sqlite3_close(db);
        throw std::runtime_error(CantOpen(path, why));
    }
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(path, db));
    if (sqlite3_db_readonly(db, "main") == 1) throw std::runtime_error(CantOpen(path, "the file is read-only"));
    sqlite3_extended_result_codes(db, 1);
    // Until the file checks out, closing must not checkpoint into it: a damaged
    // file is moved aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 5000);

    std::string error;
    // True when fine; false (with damage set) when the file is not a usable
    // profile; throws on anything else, such as a locked or unwritable file.
    auto usable = [&](int result, bool schemaStep) {
        if (result == SQLITE_OK) return true;
        int primary = result & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
            damage = error;
            return false;
        }
        if (schemaStep && primary == SQLITE_ERROR) {
            damage = "its table is unusable: " + error;
            return false;
        }
        if (primary == SQLITE_BUSY)
            throw std::runtime_error(CantOpen(path, "it is in use by another program (" + error + ")"));
        throw std::runtime_error(CantOpen(path, error));
    };

    // Everything up to the journal switch only reads an existing file (CREATE
    // TABLE IF NOT EXISTS does nothing when the table is there), so a damaged
    // or foreign file is still as found when it is moved aside.
    if (!usable(Query(db, "PRAGMA synchronous=FULL", nullptr, error), false)) return nullptr;
    std::vector<std::string> check;
    if (!usable(Query(db, "PRAGMA quick_check", &check, error), false)) return nullptr;
    if (check.size() != 1 || check[0] != "ok") {
        damage = "the integrity check failed" + (check.empty() ? std::string() : ": " + check[0]);
        return nullptr;
    }
    if (!usable(Query(db, kCreateTable, nullptr, error), true)) return nullptr;

    sqlite3_stmt** targets[] = {&store->find_, &store->setInt_, &store->setText_, &store->deleteAll_,
                                &store->all_};
    const char* sqls[] = {kFind, kSetInt, kSetText, kDeleteAll, kAll};
    for (size_t i = 0; i < std::size(sqls); ++i) {
        rc = sqlite3_prepare_v3(db, sqls[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i], nullptr);
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
        if (!usable(rc, true)) return nullptr;
    }

    // WAL with synchronous=FULL: a commit is on disk, even through power loss,
    // when it returns. journal_mode stays in the file; synchronous is per connection.
    if (!usable(Query(db, "PRAGMA journal_mode=WAL", nullptr, error), false)) return nullptr;

    // Fail now, not on the first save, if the file cannot be written.
    if (!usable(Query(db, "BEGIN IMMEDIATE", nullptr, error), false)) return nullptr;
    if (!usable(Query(db, "COMMIT", nullptr, error), false)) return nullptr;

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
}

SqlitePrefs::~SqlitePrefs() {
    for (sqlite3_stmt* statement : {find_, setInt_, setText_, deleteAll_, all_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqlitePrefs::Fail(sqlite3_stmt* statement, const char* what) const {
    std::string why = sqlite3_errmsg(db_);
    Finish(statement);
    throw std::runtime_error(std::string("Could not ") + what + " the saved profile " + path_ + ": " + why);
}

void SqlitePrefs::Run(sqlite3_stmt* statement, const char* what) {
    if (sqlite3_step(statement) != SQLITE_DONE) Fail(statement, what);
    Finish(statement);
}

std::optional<PrefValue> SqlitePrefs::Find(const std::string& key) const {
    if (auto hit = known_.find(key); hit != known_.end()) return hit->second;
    if (BindText(find_, 1, key) != SQLITE_OK) Fail(find_, "read");
    std::optional<PrefValue> value;
    int rc = sqlite3_step(find_);
    if (rc == SQLITE_ROW)
        value = ReadValue(find_, 0);
    else if (rc != SQLITE_DONE)
        Fail(find_, "read");
    Finish(find_);
    known_[key] = value;
    return value;
}

int32_t SqlitePrefs::GetInt(const std::string& key) const {
    auto value = Find(key);
    return value && !value->isText ? value->number : 0;
}

void SqlitePrefs::SetInt(const std::string& key, int32_t value) {
    if (BindText(setInt_, 1, key) != SQLITE_OK || sqlite3_bind_int(setInt_, 2, value) != SQLITE_OK)
        Fail(setInt_, "save to");
    Run(setInt_, "save to");
    known_[key] = PrefValue{false, value, {}};
    Changed();
}

std::string SqlitePrefs::GetText(const std::string& key) const {
    auto value = Find(key);
    return value && value->isText ? value->text : std::string();
}

void SqlitePrefs::SetText(const std::string& key, const std::string& value) {
    if (BindText(setText_, 1, key) != SQLITE_OK || BindText(setText_, 2, value) != SQLITE_OK)
        Fail(setText_, "save to");
    Run(setText_, "save to");
    known_[key] = PrefValue{true, 0, value};
    Changed();
}

bool SqlitePrefs::Has(const std::string& key) const { return Find(key).has_value(); }

void SqlitePrefs::DeleteAll() {
    Run(deleteAll_, "clear");
    known_.clear();
    Changed();
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefs::All() const {
    std::vector<std::pair<std::string, PrefValue>> entries;
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
        std::string keyText;
        if (key) keyText.assign(key, static_cast<size_t>(sqlite3_column_bytes(all_, 0)));
        entries.emplace_back(std::move(keyText), ReadValue(all_, 1));
    }
    if (rc != SQLITE_DONE) Fail(all_, "read");
    Finish(all_);
    return entries;
}

std::string SqlitePrefs::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored by the XDG rules.
    fs::path base = xdg && xdg[0] == '/' ? fs::path(xdg) : fs::path(HomeFolder()) / ".local" / "share";
    return (base / "pocket-arena" / "profile.db").string();
}

}  // namespace platform
