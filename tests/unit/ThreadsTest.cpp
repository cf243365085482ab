#include <gtest/gtest.h>

#include <sched.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/system/Threads.h"

using namespace platform;

namespace {

cpu_set_t Allowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

}  // namespace

// A thread leaves the processor it is told to, yet is not left bound anywhere: it may use
// every processor it could before. A started thread's body runs that way and its result
// comes back as it was.
TEST(Threads, AThreadLeavesTheProcessorAndMayRunAnywhereAfter) {
    const cpu_set_t before = Allowed();
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one processor: nothing to leave";
    // The scheduler may move a thread back at any moment, so one of a few tries is enough
    // to show the move; a thread that never moves fails them all.
    bool left = false;
    for (int attempt = 0; attempt < 5 && !left; ++attempt) {
        const int here = CurrentProcessor();
        LeaveProcessor(here);
        left = CurrentProcessor() != here;
        const cpu_set_t after = Allowed();
        EXPECT_TRUE(CPU_EQUAL(&before, &after)) << "the thread kept a narrower set of processors";
    }
    EXPECT_TRUE(left);
    auto value = std::async(std::launch::async, AwayFromStarter([] { return std::make_pair(std::string("read"), Allowed()); }));
    auto [text, where] = value.get();
    EXPECT_EQ(text, "read");
    EXPECT_TRUE(CPU_EQUAL(&before, &where));
}

// Where there is nowhere else to go, or the processor is unknown, nothing changes.
TEST(Threads, WithOneProcessorOrNoneKnownTheThreadStaysAsItWas) {
    std::thread([] {
        const int here = CurrentProcessor();
        ASSERT_GE(here, 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(here, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        for (int from : {here, -1, CPU_SETSIZE + 5}) {
            LeaveProcessor(from);
            const cpu_set_t now = Allowed();
            EXPECT_TRUE(CPU_EQUAL(&one, &now)) << "from " << from;
            EXPECT_EQ(CurrentProcessor(), here);
        }
    }).join();
}

// A body run aside gives its result, or its exception, through the future.
TEST(Threads, ARunAsideGivesWhatItsBodyGivesOrThrows) {
    EXPECT_EQ(RunAside([] { return std::string("read"); }).get(), "read");
    auto failed = RunAside([]() -> int { throw std::runtime_error("broken"); });
    EXPECT_THROW(failed.get(), std::runtime_error);
}
