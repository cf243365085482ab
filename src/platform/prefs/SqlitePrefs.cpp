#include "platform/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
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
// Texts come out cut to a bound (in bytes, as blobs, so no character is counted), so a
// huge stored text is never loaded whole; ReadValue then cuts it at a character.
constexpr const char* kFind =
    "SELECT kind, num, CAST(substr(CAST(txt AS BLOB), 1, 65540) AS TEXT) FROM prefs WHERE key = ?1";
constexpr const char* kAll =
    "SELECT key, kind, num, CAST(substr(CAST(txt AS BLOB), 1, 65540) AS TEXT) FROM prefs ORDER BY key";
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

std::string ProgramPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("unknown program");
}

// The lock file beside the profile, held with flock for as long as the store is open:
// the kernel lets it go when the process ends however it ends, so a crash never leaves
// the profile locked. The holder writes its process id and program into it for the
// message a second copy shows. Returns -1 when no lock file can be made there (a
// read-only folder); opening the profile then fails or runs unguarded as before.
int TakeLock(const std::string& path) {
    const std::string lockPath = path + ".lock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char buffer[4200] = {};
        ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
        close(fd);
        if (err != EWOULDBLOCK) return -1;
        std::string owner(buffer, n > 0 ? static_cast<size_t>(n) : 0);
        std::string pid = owner.substr(0, owner.find(' '));
        std::string program = owner.find(' ') == std::string::npos ? "" : owner.substr(owner.find(' ') + 1);
        while (!program.empty() && (program.back() == '\n' || program.back() == '\r')) program.pop_back();
        const bool known = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
        std::string who = known ? "process " + pid + (program.empty() ? "" : " (" + program + ")") : "";
        throw ProfileInUse("The saved profile " + path + " is in use by " +
                               (known ? who : std::string("another program")) +
                               ". Only one copy of the game can use a profile at a time, so this one stops; "
                               "close the other copy first.",
                           who);
    }
    const std::string owner = std::to_string(getpid()) + " " + ProgramPath() + "\n";
    if (ftruncate(fd, 0) == 0 && pwrite(fd, owner.data(), owner.size(), 0) < 0) {
        // The lock holds all the same; only the second copy's message says less.
    }
    return fd;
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

// The length of the longest start of text, at most limit bytes, that ends at a character.
size_t CutAtCharacter(const char* text, size_t size, size_t limit) {
    if (size <= limit) return size;
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

PrefValue ReadValue(sqlite3_stmt* statement, int first) {
    PrefValue value;
    value.isText = sqlite3_column_int(statement, first) == kTextKind;
    if (value.isText) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, first + 2));
        const size_t size = static_cast<size_t>(sqlite3_column_bytes(statement, first + 2));
        if (text) value.text.assign(text, CutAtCharacter(text, size, SqlitePrefs::kMaxTextBytes));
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
    // Before anything is read: a second copy must not even move a damaged file aside
    // under the first one's feet.
    struct Lock {
        int fd = -1;
        ~Lock() {
            if (fd >= 0) close(fd);
        }
    } lock{TakeLock(path)};

    OpenResult result;
    std::string damage = HeaderDamage(path);
    if (damage.empty()) result.store = Connect(path, damage);
    if (!result.store) {
        result.aside = MoveAside(path);
        std::string freshDamage;
        try {
            result.store = Connect(path, freshDamage);
            if (!result.store) throw std::runtime_error(CantOpen(path, freshDamage));
        } catch (const std::exception& e) {
            // No new profile could be made (a full disk): the damaged file goes back where
            // it was, so the next start finds it again instead of an empty profile.
            std::error_code ec;
            if (fs::exists(path, ec) && fs::file_size(path, ec) == 0 && !ec) {
                fs::remove(path, ec);
                for (const char* suffix : kSiblings) fs::remove(path + suffix, ec);
            }
            const bool back = RenameNoReplace(result.aside, path) == 0;
            if (back)
                for (const char* suffix : kSiblings)
                    if (Exists(result.aside + suffix)) RenameNoReplace(result.aside + suffix, path + suffix);
            throw std::runtime_error("Your saved profile " + path + " is damaged and could not be read (" + damage +
                                     "), and no new profile could be started in its place: " + e.what() + ". " +
                                     (back ? "It was left as it was, at " + path + " (it was to be kept as " +
                                                 result.aside + ")."
                                           : "It is kept, unchanged, as " + result.aside + ".") +
                                     " Nothing was deleted; make some room and start the game again.");
        }
        result.message = "Your saved profile " + path + " was damaged and could not be read (" + damage +
                         "). It has been kept, unchanged, as " + result.aside +
                         ", and a new empty profile was started at " + path + ".";
    }
    result.store->lockFd_ = lock.fd;
    lock.fd = -1;
    return result;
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
    // Ours: the mark in the header. Ours from before the mark: no mark and nothing but
    // our one table with its four columns. New: no mark and nothing at all. Anything
    // else is another program's database, which is refused without a single write.
    std::vector<std::string> id, objects, columns;
    if (!usable(Query(db, "PRAGMA application_id", &id, error), false)) return nullptr;
    if (!usable(Query(db, "SELECT type || ' ' || name FROM sqlite_schema ORDER BY 1", &objects, error), false))
        return nullptr;
    const bool marked = !id.empty() && id[0] == std::to_string(kApplicationId);
    if (!marked) {
        bool ours = id.empty() || id[0] == "0";
        if (ours && !objects.empty()) {
            if (!usable(Query(db, "SELECT name FROM pragma_table_info('prefs')", &columns, error), false))
                return nullptr;
            ours = objects == std::vector<std::string>{"table prefs"} &&
                   columns == std::vector<std::string>{"key", "kind", "num", "txt"};
        }
        if (!ours)
            throw std::runtime_error("The file " + path +
                                     " is a database of another program, not a saved profile of this game. It "
                                     "was left exactly as it was. Choose another file with --profile.");
    }
    if (!usable(Query(db, kCreateTable, nullptr, error), true)) return nullptr;
    if (!marked && !usable(Query(db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), nullptr,
                                 error),
                           false))
        return nullptr;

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
    // A last try for what a full disk kept back, before the lock goes.
    if (unsaved_ || !pending_.empty()) Flush();
    for (sqlite3_stmt* statement : {find_, setInt_, setText_, deleteAll_, all_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
    if (lockFd_ >= 0) close(lockFd_);
}

void SqlitePrefs::Fail(sqlite3_stmt* statement, const char* what) const {
    std::string why = sqlite3_errmsg(db_);
    Finish(statement);
    throw std::runtime_error(std::string("Could not ") + what + " the saved profile " + path_ + ": " + why);
}

std::optional<PrefValue> SqlitePrefs::Find(const std::string& key) const {
    if (auto hit = known_.find(key); hit != known_.end()) return hit->second;
    if (pendingClear_) return std::nullopt;  // cleared in memory, not yet on disk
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

std::string SqlitePrefs::GetText(const std::string& key) const {
    auto value = Find(key);
    return value && value->isText ? value->text : std::string();
}

bool SqlitePrefs::Has(const std::string& key) const { return Find(key).has_value(); }

void SqlitePrefs::SetInt(const std::string& key, int32_t value) { Write(key, PrefValue{false, value, {}}); }

void SqlitePrefs::SetText(const std::string& key, const std::string& value) {
    // What is stored is what a read gives back: no longer than the read bound.
    Write(key, PrefValue{true, 0, value.substr(0, CutAtCharacter(value.data(), value.size(), kMaxTextBytes))});
}

void SqlitePrefs::Write(const std::string& key, PrefValue value) {
    known_[key] = value;
    pending_[key] = std::move(value);
    Changed();
    if (batchDepth_ == 0) Flush();
}

void SqlitePrefs::DeleteAll() {
    // Every key reads absent from now on, whatever the file still holds.
    known_.clear();
    pending_.clear();
    pendingClear_ = true;
    Changed();
    if (batchDepth_ == 0) Flush();
}

void SqlitePrefs::EndBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0) Flush();
}

bool SqlitePrefs::Flush() {
    if (pending_.empty() && !pendingClear_) return true;
    std::string why;
    auto step = [&](sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE && why.empty()) why = sqlite3_errmsg(db_);
        Finish(statement);
    };
    auto exec = [&](const char* sql) {
        if (why.empty() && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) why = sqlite3_errmsg(db_);
    };
    if (simulateFull_) why = "database or disk is full";
    exec("BEGIN IMMEDIATE");
    if (pendingClear_ && why.empty()) step(deleteAll_);
    for (auto& [key, value] : pending_) {
        if (!why.empty()) break;
        sqlite3_stmt* statement = value.isText ? setText_ : setInt_;
        int rc = BindText(statement, 1, key);
        if (rc == SQLITE_OK)
            rc = value.isText ? BindText(statement, 2, value.text) : sqlite3_bind_int(statement, 2, value.number);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            Finish(statement);
            break;
        }
        step(statement);
    }
    exec("COMMIT");
    if (!why.empty()) {
        // Nothing of this try is kept on disk, so the file holds what it held before.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!unsaved_ || why != lastFailure_)
            std::fprintf(stderr, "Could not save to the saved profile %s: %s; trying again.\n", path_.c_str(),
                         why.c_str());
        unsaved_ = true;
        lastFailure_ = why;
        return false;
    }
    if (unsaved_) std::fprintf(stderr, "The saved profile %s is saved again.\n", path_.c_str());
    pending_.clear();
    pendingClear_ = false;
    unsaved_ = false;
    lastFailure_.clear();
    return true;
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefs::All() const {
    std::map<std::string, PrefValue> entries;
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        if (pendingClear_) continue;
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
        std::string keyText;
        if (key) keyText.assign(key, static_cast<size_t>(sqlite3_column_bytes(all_, 0)));
        entries[std::move(keyText)] = ReadValue(all_, 1);
    }
    if (rc != SQLITE_DONE) Fail(all_, "read");
    Finish(all_);
    // What a full disk kept back is the profile as the game knows it.
    for (auto& [key, value] : pending_) entries[key] = value;
    return {entries.begin(), entries.end()};
}

std::string SqlitePrefs::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored by the XDG rules.
    fs::path base = xdg && xdg[0] == '/' ? fs::path(xdg) : fs::path(HomeFolder()) / ".local" / "share";
    return (base / "pocket-arena" / "profile.db").string();
}

}  // namespace platform
