#include "platform/engine/Memory.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void KeepHeapCompact() {
#if defined(__GLIBC__)
    // glibc raises its threshold after each large block freed, which leaves later
    // pictures in the heap; a fixed threshold keeps them mapped apart.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void ShareHeaps() {
#if defined(__GLIBC__)
    // Worker threads (pictures, sounds, the software renderer's own) would each get a heap
    // of their own, which keeps what they freed.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void GrowHeapInLargeSteps() {
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, 1 << 20);
#endif
}

}  // namespace platform
