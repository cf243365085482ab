/*
 * Times repeated writes of one integer, first through SqlitePrefs and then through a hand-prepared
 * SQLite upsert. Each benchmark works in its own scratch folder and opens its database before the
 * timed loop, so setup is not counted. The loop overwrites the same key with a rising number, and
 * the folder is removed at the end.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/prefs/SqlitePrefs.h"

namespace {

// Both benchmarks write the same row the same way, so their ratio is the store's
// own overhead over one durable SQLite commit. Compare wall time (real_time):
// nearly all of it is the fsync, which CPU time does not see.

std::string MakeScratch() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/prefs-bench-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

void BM_PrefsSetInt(benchmark::State& state) {
    const std::string dir = MakeScratch();
    if (dir.empty()) {
        state.SkipWithError("cannot make a folder in /tmp");
        return;
    }
    {
        // Goes out of scope at the end of this block, before the folder is removed.
        auto opened = platform::SqlitePrefs::Open(dir + "/profile.db");
        int32_t value = 0;
        for (auto _ : state) opened.store->SetInt("coins", value++);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsSetInt);

void BM_BareSqliteUpsert(benchmark::State& state) {
    const std::string dir = MakeScratch();
    if (dir.empty()) {
        state.SkipWithError("cannot make a folder in /tmp");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    const std::string path = dir + "/bare.db";
    // Same table, pragmas and statement as SqlitePrefs.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA synchronous=FULL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                     " num INTEGER NOT NULL, txt TEXT NOT NULL) WITHOUT ROWID;"
                     "PRAGMA journal_mode=WAL;",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db,
                           "INSERT INTO prefs(key, kind, num, txt) VALUES(?1, 0, ?2, '') "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, num = excluded.num, "
                           "txt = excluded.txt",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
    } else {
        int32_t value = 0;
        for (auto _ : state) {
            // The length 5 leaves out the terminator, and SQLITE_STATIC fits because the literal
            // outlives the statement.
            sqlite3_bind_text(upsert, 1, "coins", 5, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, value++);
            // An upsert yields no rows, so success is SQLITE_DONE; outside a transaction each step
            // commits by itself.
            if (sqlite3_step(upsert) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            // Without the reset, the next round's binds would be refused as misuse.
            sqlite3_reset(upsert);
        }
    }
    // The statement goes first, as sqlite3_close refuses while one is open. Both calls accept
    // null, so a failed setup can pass through here too.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_BareSqliteUpsert);

}  // namespace
