#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs/MemoryPrefs.h"
#include "platform/prefs/SqlitePrefs.h"

namespace platform {
// Readable failure output for stored values.
void PrintTo(const PrefValue& value, std::ostream* out) {
    if (value.isText)
        *out << "text \"" << value.text << "\"";
    else
        *out << "int " << value.number;
}
}  // namespace platform

namespace {

namespace fs = std::filesystem;
using platform::MemoryPrefs;
using platform::Prefs;
using platform::PrefValue;
using platform::SqlitePrefs;
using Entries = std::vector<std::pair<std::string, PrefValue>>;

PrefValue Int(int32_t number) { return PrefValue{false, number, {}}; }
PrefValue Text(std::string text) { return PrefValue{true, 0, std::move(text)}; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Garbage(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// A fresh folder under /tmp for each test, removed afterwards.
class PrefsFolder : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// --- Both stores behave alike ------------------------------------------------

struct MemoryStore {
    static std::unique_ptr<Prefs> Make(const fs::path&) { return std::make_unique<MemoryPrefs>(); }
    static std::unique_ptr<Prefs> Reopen(std::unique_ptr<Prefs> store, const fs::path&) { return store; }
};

struct SqliteStore {
    static std::unique_ptr<Prefs> Make(const fs::path& path) {
        auto opened = SqlitePrefs::Open(path.string());
        EXPECT_EQ(opened.message, "");
        return std::move(opened.store);
    }
    static std::unique_ptr<Prefs> Reopen(std::unique_ptr<Prefs> store, const fs::path& path) {
        store.reset();
        return Make(path);
    }
};

struct StoreCase {
    const char* name;
    std::function<void(Prefs&)> write;
    Entries expect;  // All() afterwards, in order
};

const std::vector<StoreCase>& StoreCases() {
    static const std::vector<StoreCase> cases = {
        {"empty store", [](Prefs&) {}, {}},
        {"int extremes",
         [](Prefs& p) {
             p.SetInt("zero", 0);
             p.SetInt("neg", -1);
             p.SetInt("min", INT32_MIN);
             p.SetInt("max", INT32_MAX);
         },
         {{"max", Int(INT32_MAX)}, {"min", Int(INT32_MIN)}, {"neg", Int(-1)}, {"zero", Int(0)}}},
        {"texts round-trip",
         [](Prefs& p) {
             p.SetText("empty", "");
             p.SetText("utf8", "K\xC3\xB6nig \xF0\x9F\xA5\x8A \xE6\x97\xA5\xE6\x9C\xAC");
             p.SetText("nul", std::string("a\0b", 3));
             p.SetText("quote", "it's \"x\"; DROP TABLE prefs; --");
         },
         {{"empty", Text("")},
          {"nul", Text(std::string("a\0b", 3))},
          {"quote", Text("it's \"x\"; DROP TABLE prefs; --")},
          {"utf8", Text("K\xC3\xB6nig \xF0\x9F\xA5\x8A \xE6\x97\xA5\xE6\x9C\xAC")}}},
        {"keys are case-sensitive",
         [](Prefs& p) {
             p.SetInt("coins", 1);
             p.SetInt("Coins", 2);
             p.SetText("COINS", "3");
         },
         {{"COINS", Text("3")}, {"Coins", Int(2)}, {"coins", Int(1)}}},
        {"int replaces text",
         [](Prefs& p) {
             p.SetText("k", "abc");
             p.SetInt("k", 5);
         },
         {{"k", Int(5)}}},
        {"text replaces int",
         [](Prefs& p) {
             p.SetInt("k", 5);
             p.SetText("k", "");
         },
         {{"k", Text("")}}},
        {"last write wins",
         [](Prefs& p) {
             p.SetInt("a", 1);
             p.SetInt("a", 2);
             p.SetText("b", "x");
             p.SetText("b", "y");
         },
         {{"a", Int(2)}, {"b", Text("y")}}},
        {"delete all",
         [](Prefs& p) {
             p.SetInt("a", 1);
             p.SetText("b", "x");
             p.DeleteAll();
         },
         {}},
        {"writes after delete all",
         [](Prefs& p) {
             p.SetInt("a", 1);
             p.DeleteAll();
             p.SetInt("b", 7);
         },
         {{"b", Int(7)}}},
        {"sorted by bytes",
         [](Prefs& p) {
             for (const char* key : {"b", "\xC3\xA9", "a1", "B", "a", "", "a\x7F"}) p.SetInt(key, 1);
         },
         {{"", Int(1)},
          {"B", Int(1)},
          {"a", Int(1)},
          {"a1", Int(1)},
          {"a\x7F", Int(1)},
          {"b", Int(1)},
          {"\xC3\xA9", Int(1)}}},
    };
    return cases;
}

// All() is exactly expect, every read agrees with it, and other keys read as absent.
void ExpectContents(const Prefs& store, const Entries& expect) {
    EXPECT_EQ(store.All(), expect);
    for (const auto& [key, value] : expect) {
        SCOPED_TRACE("key \"" + key + "\"");
        EXPECT_TRUE(store.Has(key));
        EXPECT_EQ(store.GetInt(key), value.isText ? 0 : value.number);
        EXPECT_EQ(store.GetText(key), value.isText ? value.text : "");
    }
    for (const char* probe : {"missing", "k", "a", "b", "coin", "coins ", "coins", "Coins"}) {
        bool listed = false;
        for (const auto& entry : expect) listed = listed || entry.first == probe;
        if (listed) continue;
        SCOPED_TRACE(std::string("absent key \"") + probe + "\"");
        EXPECT_FALSE(store.Has(probe));
        EXPECT_EQ(store.GetInt(probe), 0);
        EXPECT_EQ(store.GetText(probe), "");
    }
}

template <typename Store>
class PrefsStore : public PrefsFolder {};
using StoreKinds = testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PrefsStore, StoreKinds);

TYPED_TEST(PrefsStore, ReadsMatchWritesAndSurviveReopen) {
    int index = 0;
    for (const auto& c : StoreCases()) {
        SCOPED_TRACE(c.name);
        // A nested path also checks that Open creates the missing folders.
        fs::path path = this->dir_ / ("case" + std::to_string(index++)) / "saves" / "profile.db";
        auto store = TypeParam::Make(path);
        ASSERT_NE(store, nullptr);
        c.write(*store);
        ExpectContents(*store, c.expect);
        store = TypeParam::Reopen(std::move(store), path);
        ASSERT_NE(store, nullptr);
        ExpectContents(*store, c.expect);
    }
}

// --- The file store ----------------------------------------------------------

class PrefsSqlite : public PrefsFolder {
protected:
    fs::path Path() const { return dir_ / "profile.db"; }

    // Every file in the folder named like a moved-aside profile, sorted.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().rfind("profile.db.damaged-", 0) == 0)
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
};

// A real profile with enough rows to span several pages.
void MakeProfile(const fs::path& path) {
    auto opened = SqlitePrefs::Open(path.string());
    for (int i = 0; i < 400; ++i)
        opened.store->SetText("item-" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
}

void Overwrite(const fs::path& path, size_t offset, const std::string& bytes) {
    std::string content = ReadFile(path);
    ASSERT_GE(content.size(), offset + bytes.size());
    content.replace(offset, bytes.size(), bytes);
    WriteFile(path, content);
}

// Overwriting a whole page makes the check stop with an error; overwriting a
// run of cell bytes makes it answer with a list of problems instead.
void MakeGarbagePage(const fs::path& path) {
    MakeProfile(path);
    Overwrite(path, 2 * 4096, Garbage(4096));
}

void MakeScrambledCells(const fs::path& path) {
    MakeProfile(path);
    Overwrite(path, 3 * 4096 - 200, std::string(100, 'A'));
}

// A damaged file left with committed changes still in its WAL, as a crash would:
// closing it carelessly would checkpoint them into the damaged file.
void MakeDamagedWithPendingWal(const fs::path& path) {
    fs::path source = path.string() + ".source";
    MakeProfile(source);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; PRAGMA user_version=5;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(source, path);
    fs::copy_file(source.string() + "-wal", path.string() + "-wal");
    sqlite3_close(db);
    fs::remove(source);
    ASSERT_GT(fs::file_size(path.string() + "-wal"), 0u);
    Overwrite(path, 3 * 4096 - 200, std::string(100, 'A'));
}

void MakeForeignTable(const fs::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(a); INSERT INTO prefs VALUES(42);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(PrefsSqlite, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    struct DamageCase {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<DamageCase> cases = {
        {"garbage bytes", [](const fs::path& p) { WriteFile(p, Garbage(5000)); }},
        {"one-byte file", [](const fs::path& p) { WriteFile(p, "x"); }},
        {"garbage with wal and shm",
         [](const fs::path& p) {
             WriteFile(p, Garbage(8192));
             WriteFile(p.string() + "-wal", "old wal");
             WriteFile(p.string() + "-shm", "old shm");
         }},
        {"page of garbage", MakeGarbagePage},
        {"scrambled cells", MakeScrambledCells},
        {"damaged with pending wal", MakeDamagedWithPendingWal},
        {"foreign table", MakeForeignTable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        c.damage(Path());
        std::map<std::string, std::string> before;  // suffix -> bytes of each file present
        for (const char* suffix : {"", "-wal", "-shm"})
            if (fs::exists(Path().string() + suffix)) before[suffix] = ReadFile(Path().string() + suffix);

        auto opened = SqlitePrefs::Open(Path().string());
        ASSERT_NE(opened.store, nullptr);
        EXPECT_EQ(opened.store->All(), Entries{});

        // Every file that was there is found aside, byte for byte.
        auto aside = AsideFiles();
        ASSERT_FALSE(aside.empty());
        const fs::path moved = aside.front();  // its siblings sort after it
        for (const auto& [suffix, bytes] : before) EXPECT_EQ(ReadFile(moved.string() + suffix), bytes) << suffix;
        for (size_t i = 1; i < aside.size(); ++i) {
            std::string suffix = aside[i].string().substr(moved.string().size());
            EXPECT_TRUE(suffix == "-wal" || suffix == "-shm") << aside[i];
        }
        EXPECT_NE(opened.message.find(Path().string()), std::string::npos) << opened.message;
        EXPECT_NE(opened.message.find(moved.string()), std::string::npos) << opened.message;

        // The fresh store is a normal one.
        opened.store->SetInt("coins", 3);
        opened.store.reset();
        auto again = SqlitePrefs::Open(Path().string());
        EXPECT_EQ(again.message, "");
        EXPECT_EQ(again.store->GetInt("coins"), 3);
        EXPECT_EQ(AsideFiles().size(), aside.size());
    }
}

TEST_F(PrefsSqlite, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    std::vector<std::string> originals;
    for (int round = 0; round < 3; ++round) {
        originals.push_back(Garbage(1000 + static_cast<size_t>(round)));
        WriteFile(Path(), originals.back());
        auto opened = SqlitePrefs::Open(Path().string());
        EXPECT_NE(opened.message, "");
    }
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> kept;
    for (const auto& path : aside) kept.push_back(ReadFile(path));
    std::sort(kept.begin(), kept.end());
    std::sort(originals.begin(), originals.end());
    EXPECT_EQ(kept, originals);
}

TEST_F(PrefsSqlite, ZeroLengthFileIsAnEmptyStore) {
    WriteFile(Path(), "");
    {
        auto opened = SqlitePrefs::Open(Path().string());
        EXPECT_EQ(opened.message, "");
        EXPECT_EQ(opened.store->All(), Entries{});
        opened.store->SetText("name", "Ada");
    }
    auto opened = SqlitePrefs::Open(Path().string());
    EXPECT_EQ(opened.message, "");
    EXPECT_EQ(opened.store->GetText("name"), "Ada");
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsSqlite, FileIsInWalMode) {
    SqlitePrefs::Open(Path().string()).store->SetInt("a", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Path().string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(PrefsSqlite, UnopenablePathThrowsAndMovesNothing) {
    fs::create_directory(Path());  // a folder where the file should be
    WriteFile(dir_ / "file", "keep");
    for (const fs::path& path : {Path(), dir_ / "file" / "profile.db"}) {
        SCOPED_TRACE(path.string());
        try {
            SqlitePrefs::Open(path.string());
            ADD_FAILURE() << "Open should throw";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.parent_path().string()), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(Path()));
    EXPECT_EQ(ReadFile(dir_ / "file"), "keep");
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsSqlite, ReadOnlyPlacesThrowAndMoveNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const fs::path empty = dir_ / "empty", full = dir_ / "full";
    fs::create_directory(empty);
    SqlitePrefs::Open((full / "profile.db").string()).store->SetInt("coins", 9);
    WriteFile(dir_ / "locked.db", "");
    fs::permissions(empty, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(full, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(dir_ / "locked.db", fs::perms::owner_read);
    for (const fs::path& path : {empty / "profile.db", full / "profile.db", dir_ / "locked.db"}) {
        SCOPED_TRACE(path.string());
        EXPECT_THROW(SqlitePrefs::Open(path.string()), std::runtime_error);
    }
    fs::permissions(empty, fs::perms::owner_all);
    fs::permissions(full, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(empty));
    EXPECT_EQ(SqlitePrefs::Open((full / "profile.db").string()).store->GetInt("coins"), 9);
    EXPECT_EQ(std::distance(fs::directory_iterator(full), fs::directory_iterator()), 1);
}

// --- Where the profile lives -------------------------------------------------

class PrefsDefaultPath : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            else saved_.emplace_back(name, std::nullopt);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PrefsDefaultPath, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;  // null: unset
        const char* expect;
    };
    const Case cases[] = {
        {"/data/me", "/data/me/pocket-arena/profile.db"},
        {"/data/me/", "/data/me/pocket-arena/profile.db"},
        {nullptr, "/home/p/.local/share/pocket-arena/profile.db"},
        {"", "/home/p/.local/share/pocket-arena/profile.db"},
        {"relative/dir", "/home/p/.local/share/pocket-arena/profile.db"},
    };
    setenv("HOME", "/home/p", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(SqlitePrefs::DefaultPath(), c.expect);
    }
}

}  // namespace
