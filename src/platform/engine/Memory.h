#pragma once

namespace platform {

// Hands memory the program has freed back to the system where the allocator keeps it
// (after a scene load, once a scene's pictures are drawn), so the resident size shows
// what is in use.
void ReturnFreedMemory();

// From now on large blocks (pictures, sound) are mapped on their own, so they go back to
// the system as soon as they are freed, and every thread allocates from one heap.
void KeepHeapCompact();

}  // namespace platform
