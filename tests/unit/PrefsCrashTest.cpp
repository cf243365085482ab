/*
 * Puts SqlitePrefs through real process deaths, file size limits, a damaged file and a second
 * process, and checks what the profile holds afterwards. Child processes made with fork do the
 * writing or suffer the limit, while the parent judges the result. In the kill tests the child
 * sends a number through a pipe after each completed write, and the parent reads those numbers
 * once the child is dead. The other tests get their verdict from the child's exit status, where 0
 * means success and each other number marks the step that failed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;
using platform::SqlitePrefs;

// The round is part of the key, so later rounds add keys and leave the earlier ones to be checked
// again.
std::string Key(int round, uint32_t index) { return "r" + std::to_string(round) + "-" + std::to_string(index); }
std::string LastKey(int round) { return "last-r" + std::to_string(round); }
// Writer and checker both compute the value from round and index, so only the index has to travel
// through the pipe. Round 2, index 3 gives 3 * 7919 + 2 - 1000 = 22759. The product is unsigned,
// so a large index wraps without undefined behaviour.
int32_t Value(int round, uint32_t index) { return static_cast<int32_t>(index * 7919u + static_cast<uint32_t>(round)) - 1000; }

// The child: writes until killed, acknowledging each write once SetInt returned.
// Only what the write needs runs here, and it leaves by _exit.
[[noreturn]] void RunWriter(const std::string& path, int round, int ackFd) {
    // The exit codes tell the causes apart: 2 for an exception, 3 for a message on opening, 4 for
    // a failed acknowledgement. _exit skips the exit handlers and buffered output inherited from
    // the test process.
    try {
        auto opened = SqlitePrefs::Open(path);
        if (!opened.message.empty()) _exit(3);
        for (uint32_t i = 0;; ++i) {
            opened.store->SetInt(Key(round, i), Value(round, i));
            opened.store->SetInt(LastKey(round), static_cast<int32_t>(i));
            // Sent after both keys are set, so an acknowledged index vouches for both. A write
            // this small to a pipe is atomic, so a kill cannot leave half a number behind.
            if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        }
    } catch (...) {
        _exit(2);
    }
}

// Returns "ok" for a sound database, otherwise SQLite's findings one per line, or an error text.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Without the CREATE flag a missing file is an error and is not quietly made. Write access
    // lets SQLite recover from a log left by a killed writer.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        result.clear();
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                result += (result.empty() ? "" : "\n") + std::string(reinterpret_cast<const char*>(
                                                             sqlite3_column_text(statement, 0)));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    }
    // SQLite may hand back a handle even when opening fails, so it is closed on both paths;
    // closing null does nothing.
    sqlite3_close(db);
    return result;
}

// Gives each test its own directory, so profiles and the files SQLite keeps beside them don't mix
// between tests.
class PrefsCrash : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/prefs-crash-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(PrefsCrash, KilledWriterLosesNoAcknowledgedWrite) {
    const std::string path = (dir_ / "profile.db").string();

    // The seed differs per run to vary the kill times; the trace prints it on failure so the same
    // delays can be tried again.
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(3, 50);

    // Grows over all rounds, so every reopening checks the writes of earlier rounds as well as the
    // latest.
    std::map<std::string, int32_t> acknowledged;
    size_t total = 0;
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(path, round, fds[1]);
        }
        // The read loop ends when no write end is open any more. If the parent kept its copy, read
        // would wait forever after the child's death.
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // An exit code here means the writer stopped on its own before the signal reached it, so
        // the round would prove nothing.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself, status " << status;

        // Numbers already in the pipe outlive the child, so reading after its death gets all that
        // it sent.
        std::vector<uint32_t> acks;
        uint32_t index;
        while (read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) acks.push_back(index);
        close(fds[0]);
        for (uint32_t i : acks) acknowledged[Key(round, i)] = Value(round, i);
        total += acks.size();

        // A writer killed before it had even made the file has stored nothing yet; a busy
        // machine can take longer than the shortest delay to get that far.
        if (fs::exists(path)) EXPECT_EQ(IntegrityCheck(path), "ok");
        else EXPECT_TRUE(acknowledged.empty()) << "writes were acknowledged but no file is there";
        // This store lives until the end of the round, so it is closed before the next child opens
        // the profile.
        auto opened = SqlitePrefs::Open(path);
        ASSERT_NE(opened.store, nullptr);
        EXPECT_EQ(opened.message, "");
        for (const auto& [key, value] : acknowledged) {
            ASSERT_TRUE(opened.store->Has(key)) << key;
            ASSERT_EQ(opened.store->GetInt(key), value) << key;
        }
        if (!acks.empty()) {
            // The kill may land after the next write but before its acknowledgement.
            int32_t last = opened.store->GetInt(LastKey(round));
            int32_t acked = static_cast<int32_t>(acks.back());
            // If 41 was the last number received and the kill came just after the key for 42 was
            // stored, last is 42 and acked is 41; both outcomes are correct.
            EXPECT_TRUE(last == acked || last == acked + 1) << "last " << last << ", acknowledged " << acked;
        }
    }
    EXPECT_GT(total, 0u) << "no write was ever acknowledged";
}

// The child: writes a fight's result, two keys in one batch, until killed.
[[noreturn]] void RunBatchWriter(const std::string& path, int ackFd) {
    // The inner block ends the batch before the acknowledgement is sent, so a number in the pipe
    // stands for a finished batch.
    try {
        auto opened = SqlitePrefs::Open(path);
        for (int32_t i = 1;; ++i) {
            {
                platform::PrefsBatch batch(*opened.store);
                opened.store->SetInt("coin", i);
                opened.store->SetInt("trophy", i);
                opened.store->SetInt("countwin", i);
            }
            if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        }
    } catch (...) {
        _exit(2);
    }
}

TEST_F(PrefsCrash, AKilledBatchLeavesAllOrNoneOfItsKeys) {
    const std::string path = (dir_ / "profile.db").string();
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMs(3, 40);
    // Used just to show that some batch got through. The count restarts at 1 in each round, so the
    // stored value may drop between rounds and is not compared with this maximum.
    int32_t acknowledged = 0;
    for (int round = 0; round < 30 && !HasFailure(); ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunBatchWriter(path, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        int32_t i = 0;
        while (read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) acknowledged = std::max(acknowledged, i);
        close(fds[0]);
        auto opened = SqlitePrefs::Open(path);
        const int32_t coin = opened.store->GetInt("coin");
        // All keys of a batch get the same number, so a batch stored in part would show up as a
        // difference between them.
        EXPECT_EQ(opened.store->GetInt("trophy"), coin);
        EXPECT_EQ(opened.store->GetInt("countwin"), coin);
        EXPECT_GE(coin, 0);
    }
    EXPECT_GT(acknowledged, 0);
}

// Runs body in a child whose files may not grow past limit bytes, as on a full disk;
// the child's exit status is body's result.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead
        // Lowers the soft limit and leaves the hard one open, so body can raise the limit again to
        // act out space being freed.
        rlimit r{limit, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(90);
        // Stays 91 if body throws, which tells an escaped exception from the codes body returns.
        int result = 91;
        try {
            result = body();
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit gives body's code, such as 14; a child ended by signal 9 gives 109.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(PrefsCrash, ARealFullDiskKeepsTheGameGoingAndLosesNothingStoredBefore) {
    const std::string path = (dir_ / "profile.db").string();
    {
        // The block closes the store before the fork, so the child opens the profile without a
        // rival.
        auto opened = SqlitePrefs::Open(path);
        opened.store->SetInt("coin", 50);
        opened.store->SetText("nick", "Ada");
    }
    // The child fills the little room left (past the 32 KiB index file SQLite keeps beside
    // the log), keeps playing on, and is told each time.
    int result = WithFileSizeLimit(48 * 1024, [&] {
        auto opened = SqlitePrefs::Open(path);
        platform::Prefs& store = *opened.store;
        const std::string filler(3000, 'x');
        int i = 0;
        while (!store.Unsaved() && i < 100) store.SetText("filler" + std::to_string(i++), filler);
        // 100 fillers of 3000 bytes come to about 300 kB, far past the 48 KiB limit, so reaching
        // this line with everything saved means the limit never took hold.
        if (!store.Unsaved()) return 10;
        store.SetInt("coin", 77);
        // The new value has to be readable while it is still waiting to be stored.
        if (store.GetInt("coin") != 77 || store.GetText("nick") != "Ada") return 11;
        store.Retry();
        // The limit still holds, so a retry must fail and must go on reporting unsaved data.
        if (!store.Unsaved()) return 12;
        // Room again: the retry stores what waited.
        rlimit r{RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 13;
        store.Retry();
        return store.Unsaved() ? 14 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(IntegrityCheck(path), "ok");
    auto opened = SqlitePrefs::Open(path);
    // The 77 was set while nothing could be stored, so finding it here proves that the second
    // retry reached the file.
    EXPECT_EQ(opened.store->GetInt("coin"), 77);
    EXPECT_EQ(opened.store->GetText("nick"), "Ada");
}

TEST_F(PrefsCrash, ADamagedFileOnAFullDiskIsPutBackNotLeftAsAnEmptyProfile) {
    const std::string path = (dir_ / "profile.db").string();
    const std::string garbage(5000, '\x07');
    { std::ofstream(path, std::ios::binary) << garbage; }
    // Nothing may grow: the fresh profile cannot be made.
    int result = WithFileSizeLimit(0, [&] {
        // A limit of 0 stops files from growing but not from being renamed, so the damaged file
        // can still be moved aside and back.
        try {
            SqlitePrefs::Open(path);
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The message must name the profile as well as the moved copy. The space after the
            // path matters, since the copy's name may begin with the same path.
            const bool both = what.find(path + " ") != std::string::npos && what.find(".damaged-") != std::string::npos;
            return both ? 0 : 20;
        }
        return 21;
    });
    EXPECT_EQ(result, 0);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    // The damaged file must be back under its own name, with no copy left beside it.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
    // With room, the next start moves it aside as ever and says so.
    auto opened = SqlitePrefs::Open(path);
    EXPECT_NE(opened.message, "");
}

TEST_F(PrefsCrash, AnotherProcessOnTheSameProfileIsToldWhoHoldsIt) {
    const std::string path = (dir_ / "profile.db").string();
    // Has to stay open until the child is done, as it is what makes the profile busy.
    auto held = SqlitePrefs::Open(path);
    // No limit is wanted here; the helper serves to run the second opening in another process.
    int result = WithFileSizeLimit(RLIM_INFINITY, [&] {
        try {
            SqlitePrefs::Open(path);
        } catch (const platform::ProfileInUse& e) {
            // In the child, getppid is the test process that holds the profile, and the owner text
            // must begin with it, as in "process 4242".
            return e.owner.find("process " + std::to_string(getppid())) == 0 ? 0 : 30;
        }
        return 31;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
