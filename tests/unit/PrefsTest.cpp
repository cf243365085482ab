/*
 * Runs the in-memory and SQLite preference stores through one shared table of write scripts,
 * checking contents before and after a reopen so that both must give the same answers. The SQLite
 * store is then tested alone against damaged, foreign, held, oversized and read-only files and a
 * full disk. Those tests prepare a profile with raw bytes or direct SQLite calls, open it through
 * SqlitePrefs, and inspect the store, the message or the files left behind. A store must be
 * released before its path can be opened again.
 */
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
    // gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
    // PrefValue.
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

// A file that cannot be opened gives an empty string, so a missing file reads the same as an empty
// one.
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

// Gives the same bytes on every run, and a longer result begins with the shorter one. The uint32_t
// arithmetic wraps, and the top eight bits of each step become the next byte. The first step gives
// 87628868, whose top byte is 5, so the result cannot start with the "S" of SQLite's header text.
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
        // mkdtemp fills in the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // Permissions are added back first, or remove_all could not empty a locked folder. This
        // covers dir_ itself and not the folders below it, so a test that locks one of those must
        // unlock it.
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
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(opened.message, "");
        return std::move(opened.store);
    }
    static std::unique_ptr<Prefs> Reopen(std::unique_ptr<Prefs> store, const fs::path& path) {
        // The old store must be destroyed first: opening a path that is still held throws
        // ProfileInUse. This also makes the second check read from disk and not from memory.
        store.reset();
        return Make(path);
    }
};

// The script starts from an empty store. List expect in byte order of the keys, because it is
// compared with All() as a sequence.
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
             // The explicit length 3 keeps the zero byte and the "b"; built from the bare literal,
             // the string would end after "a".
             p.SetText("nul", std::string("a\0b", 3));
             p.SetText("quote", "it's \"x\"; DROP TABLE prefs; --");
         },
         {{"empty", Text("")},
          {"nul", Text(std::string("a\0b", 3))},
          {"quote", Text("it's \"x\"; DROP TABLE prefs; --")},
          {"utf8", Text("K\xC3\xB6nig \xF0\x9F\xA5\x8A \xE6\x97\xA5\xE6\x9C\xAC")}}},
        {"keys are case-sensitive",
         [](Prefs& p) {
             // Three spellings must stay three entries; a store that ignored case would keep one
             // and lose two values.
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
             // An empty text is still a stored text, so the key remains present although both
             // getters now return what an absent key gives.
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
             // Expected back as "", 0x42, 0x61, 0x61 0x31, 0x61 0x7F, 0x62, 0xC3 0xA9. Keys must
             // compare as unsigned bytes: as a signed char 0xC3 is -61 and would sort before "B".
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
        // A getter of the other kind converts nothing: for "COINS" holding the text "3", GetInt
        // gives 0, not 3.
        EXPECT_EQ(store.GetInt(key), value.isText ? 0 : value.number);
        EXPECT_EQ(store.GetText(key), value.isText ? value.text : "");
    }
    // Some probes are near misses, such as "coin" and "coins " beside "coins", and others are keys
    // that a script deletes. A probe that the case does expect is skipped.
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

// Each script gets its own path, so nothing leaks from one case into the next. Checking before and
// after Reopen separates a wrong write from one lost on closing.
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
        // directory_iterator promises no order. Sorting also puts a moved file before its own
        // "-wal" and "-shm", since a prefix sorts before longer names.
        std::sort(found.begin(), found.end());
        return found;
    }
};

// A real profile with enough rows to span several pages.
void MakeProfile(const fs::path& path) {
    auto opened = SqlitePrefs::Open(path.string());
    // 400 values of 40 bytes are 16000 bytes of text alone, close to four pages of 4096, so the
    // offsets overwritten below fall inside the file.
    for (int i = 0; i < 400; ++i)
        opened.store->SetText("item-" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
}

void Overwrite(const fs::path& path, size_t offset, const std::string& bytes) {
    std::string content = ReadFile(path);
    // A replacement past the end would lengthen the file and not just damage it.
    ASSERT_GE(content.size(), offset + bytes.size());
    content.replace(offset, bytes.size(), bytes);
    WriteFile(path, content);
}

// Overwriting a whole page makes the check stop with an error; overwriting a
// run of cell bytes makes it answer with a list of problems instead.
void MakeGarbagePage(const fs::path& path) {
    MakeProfile(path);
    // Bytes 8192 to 12287, the third page of the file when pages are 4096 bytes; the first page
    // with the SQLite header stays intact.
    Overwrite(path, 2 * 4096, Garbage(4096));
}

void MakeScrambledCells(const fs::path& path) {
    MakeProfile(path);
    // Bytes 12088 to 12187, near the end of the third 4096-byte page. SQLite fills a page with
    // cells from its end, so this run hits stored rows and leaves the page header alone.
    Overwrite(path, 3 * 4096 - 200, std::string(100, 'A'));
}

// A damaged file left with committed changes still in its WAL, as a crash would:
// closing it carelessly would checkpoint them into the damaged file.
void MakeDamagedWithPendingWal(const fs::path& path) {
    fs::path source = path.string() + ".source";
    MakeProfile(source);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.string().c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, the user_version change stays in the WAL and does not move
    // into the main file.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; PRAGMA user_version=5;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Both files are copied while the connection is open, because closing the last connection
    // checkpoints the WAL and deletes it.
    fs::copy_file(source, path);
    fs::copy_file(source.string() + "-wal", path.string() + "-wal");
    sqlite3_close(db);
    fs::remove(source);
    ASSERT_GT(fs::file_size(path.string() + "-wal"), 0u);
    Overwrite(path, 3 * 4096 - 200, std::string(100, 'A'));
}

void RunSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Gives the first column of the first row as text, so the number 7 comes back as "7", or an empty
// string when opening or the statement fails or there is no row. The column must not be NULL. The
// connection is separate and read-only, so it sees committed data even while a store is open.
std::string Pragma(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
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
        // The path must be free before it is opened again; this time Open must report nothing and
        // move nothing.
        opened.store.reset();
        auto again = SqlitePrefs::Open(Path().string());
        EXPECT_EQ(again.message, "");
        EXPECT_EQ(again.store->GetInt("coins"), 3);
        EXPECT_EQ(AsideFiles().size(), aside.size());
    }
}

// Foreign files come in four kinds: a table of the same name with other columns, an unrelated
// table, the right table under another application_id, and the right table with an extra index.
TEST_F(PrefsSqlite, AnotherProgramsDatabaseIsRefusedAndLeftByteForByte) {
    const char* foreign[] = {
        "CREATE TABLE prefs(a); INSERT INTO prefs VALUES(42);",
        "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('mine');",
        // Our very table, but marked as another program's.
        "PRAGMA application_id=7; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
        "num INTEGER NOT NULL, txt TEXT NOT NULL) WITHOUT ROWID;",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, num INTEGER NOT NULL, "
        "txt TEXT NOT NULL) WITHOUT ROWID; CREATE INDEX extra ON prefs(num);",
    };
    for (const char* sql : foreign) {
        SCOPED_TRACE(sql);
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        RunSql(Path(), sql);
        const std::string before = ReadFile(Path());
        try {
            SqlitePrefs::Open(Path().string());
            ADD_FAILURE() << "Open should refuse it";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("another program"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(Path().string()), std::string::npos) << e.what();
        }
        // Compares the whole file, so even a switch to WAL mode, which SQLite records in the
        // header, would count as a change.
        EXPECT_EQ(ReadFile(Path()), before);
        EXPECT_TRUE(AsideFiles().empty());
    }
}

TEST_F(PrefsSqlite, OurFilesCarryTheMarkAndAnUnmarkedOneOfOursStillOpens) {
    // The store is a temporary, gone at the end of the statement, so the file is closed before it
    // is inspected.
    SqlitePrefs::Open(Path().string()).store->SetInt("coin", 5);
    EXPECT_EQ(Pragma(Path(), "PRAGMA application_id"), std::to_string(SqlitePrefs::kApplicationId));
    // A profile from before the mark: just our table.
    RunSql(Path(), "PRAGMA application_id=0");
    ASSERT_EQ(Pragma(Path(), "PRAGMA application_id"), "0");
    auto opened = SqlitePrefs::Open(Path().string());
    EXPECT_EQ(opened.message, "");
    EXPECT_EQ(opened.store->GetInt("coin"), 5);
    opened.store.reset();
    EXPECT_EQ(Pragma(Path(), "PRAGMA application_id"), std::to_string(SqlitePrefs::kApplicationId));
}

// The refusal must also work within one process, which is why the owner named here is the test's
// own pid. A lock kept per process, as fcntl record locks are, would not refuse the second open.
TEST_F(PrefsSqlite, ASecondOpenOfAHeldProfileSaysWhoHoldsIt) {
    auto first = SqlitePrefs::Open(Path().string());
    first.store->SetInt("countfight", 1);
    try {
        SqlitePrefs::Open(Path().string());
        ADD_FAILURE() << "a second open should be refused";
    } catch (const platform::ProfileInUse& e) {
        EXPECT_NE(e.owner.find("process " + std::to_string(getpid())), std::string::npos) << e.owner;
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    EXPECT_EQ(first.store->GetInt("countfight"), 1);
    first.store.reset();
    EXPECT_EQ(SqlitePrefs::Open(Path().string()).store->GetInt("countfight"), 1);
}

TEST_F(PrefsSqlite, AHugeStoredTextReadsAsItsStartCutAtACharacter) {
    {
        auto opened = SqlitePrefs::Open(Path().string());
        opened.store->SetInt("coin", 1);
    }
    // Written by hand, as a damaged or hostile file would hold it: 20 MB of two-byte letters.
    std::string huge;
    for (int i = 0; i < 10'000'000; ++i) huge += "\xD0\x96";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES('nick', 1, 0, ?1)", -1, &statement, nullptr), SQLITE_OK);
    // SQLITE_STATIC makes SQLite use the buffer without copying it, so huge must stay unchanged
    // until the statement is finalized; it is released afterwards.
    sqlite3_bind_text(statement, 1, huge.data(), static_cast<int>(huge.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    huge.clear();
    huge.shrink_to_fit();

    auto opened = SqlitePrefs::Open(Path().string());
    const std::string nick = opened.store->GetText("nick");
    // The letters are two bytes each, so an even bound is reached exactly; an odd one would give
    // one byte less.
    EXPECT_EQ(nick.size(), SqlitePrefs::kMaxTextBytes);
    EXPECT_EQ(nick.substr(0, 4), "\xD0\x96\xD0\x96");
    EXPECT_EQ(opened.store->All().at(1).second.text.size(), SqlitePrefs::kMaxTextBytes);  // after "coin"
    // An odd bound falls inside a letter: the cut goes back to the letter's start.
    opened.store->SetText("odd", "a" + std::string(SqlitePrefs::kMaxTextBytes, 'b').replace(SqlitePrefs::kMaxTextBytes - 2, 2, "\xD0\x96"));
    // The text is one byte longer than the bound and its last letter takes the final two bytes.
    // With a bound of 10 that is 11 bytes with the letter at offsets 9 and 10; a cut at 10 would
    // split it, so 9 bytes remain.
    EXPECT_EQ(opened.store->GetText("odd").size(), SqlitePrefs::kMaxTextBytes - 1);
}

TEST_F(PrefsSqlite, AFullDiskKeepsWritesInMemoryAndTheFileAsItWas) {
    auto opened = SqlitePrefs::Open(Path().string());
    Prefs& store = *opened.store;
    store.SetInt("coin", 50);
    store.SetInt("trophy", 7);
    store.SimulateFullDisk(true);
    store.SetInt("coin", 60);
    store.SetText("nick", "Ada");
    EXPECT_TRUE(store.Unsaved());
    EXPECT_EQ(store.GetInt("coin"), 60);
    EXPECT_EQ(store.GetText("nick"), "Ada");
    EXPECT_EQ(store.All(), (Entries{{"coin", Int(60)}, {"nick", Text("Ada")}, {"trophy", Int(7)}}));
    // The delete cannot reach the file, yet the saved "trophy" must disappear from reads at once.
    store.DeleteAll();
    EXPECT_FALSE(store.Has("trophy"));
    EXPECT_EQ(store.All(), Entries{});
    store.SetInt("coin", 50);
    store.Retry();
    EXPECT_TRUE(store.Unsaved());
    // Nothing of the failed writes reached the file.
    EXPECT_EQ(Pragma(Path(), "SELECT num FROM prefs WHERE key = 'trophy'"), "7");
    store.SimulateFullDisk(false);
    store.Retry();
    EXPECT_FALSE(store.Unsaved());
    opened.store.reset();
    // The reopened file shows the net result of the pending steps: the delete took "trophy" and
    // "nick", and the "coin" written after it remains.
    EXPECT_EQ(SqlitePrefs::Open(Path().string()).store->All(), (Entries{{"coin", Int(50)}}));
}

TEST_F(PrefsSqlite, ABatchReachesTheFileTogether) {
    auto opened = SqlitePrefs::Open(Path().string());
    {
        // Writes are held back while the batch lives and reach the file when its destructor runs
        // at the end of this scope.
        platform::PrefsBatch batch(*opened.store);
        opened.store->SetInt("coin", 1);
        opened.store->SetInt("trophy", 2);
        EXPECT_EQ(Pragma(Path(), "SELECT count(*) FROM prefs"), "0");
        EXPECT_EQ(opened.store->GetInt("trophy"), 2);
    }
    EXPECT_EQ(Pragma(Path(), "SELECT count(*) FROM prefs"), "2");
}

TEST_F(PrefsSqlite, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    std::vector<std::string> originals;
    for (int round = 0; round < 3; ++round) {
        // Lengths 1000, 1001 and 1002: the contents share their beginning, so the length is what
        // tells the copies apart.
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

// SQLite treats a zero-length file as a new database, so unlike the one-byte file above it must
// open without a message and without an aside copy.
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

// WAL mode is recorded in the database file, so a separate connection that sets nothing still
// reports it.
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
    // One path is itself a folder, the other has a plain file as its parent. The message must name
    // at least the parent folder.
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
    // Read and execute allow listing and entering the folder but not creating or renaming files in
    // it.
    fs::permissions(empty, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(full, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(dir_ / "locked.db", fs::perms::owner_read);
    for (const fs::path& path : {empty / "profile.db", full / "profile.db", dir_ / "locked.db"}) {
        SCOPED_TRACE(path.string());
        EXPECT_THROW(SqlitePrefs::Open(path.string()), std::runtime_error);
    }
    // The reopening below needs write access, and TearDown unlocks the top folder alone, so
    // remove_all depends on this too.
    fs::permissions(empty, fs::perms::owner_all);
    fs::permissions(full, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(empty));
    EXPECT_EQ(SqlitePrefs::Open((full / "profile.db").string()).store->GetInt("coins"), 9);
    // The profile and the lock file beside it, nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(full), fs::directory_iterator()), 2);
}

// --- Where the profile lives -------------------------------------------------

class PrefsDefaultPath : public testing::Test {
protected:
    // An unset variable is saved as nullopt, distinct from an empty one, so TearDown can restore
    // either state.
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

// A trailing slash must not be doubled, and an unset, empty or relative XDG_DATA_HOME falls back
// to HOME.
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
