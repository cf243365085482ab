#include "platform/system/Threads.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {

int CurrentProcessor() {
#if defined(__linux__)
    return sched_getcpu();
#else
    return -1;
#endif
}

void LeaveProcessor(int from) {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (from < 0 || from >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    if (!CPU_ISSET(from, &allowed) || CPU_COUNT(&allowed) < 2) return;
    cpu_set_t elsewhere = allowed;
    CPU_CLR(from, &elsewhere);
    // The first call moves the thread; the second only widens where it may go later.
    if (sched_setaffinity(0, sizeof elsewhere, &elsewhere) == 0) sched_setaffinity(0, sizeof allowed, &allowed);
#else
    (void)from;
#endif
}

}  // namespace platform
