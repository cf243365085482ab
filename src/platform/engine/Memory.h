#pragma once

namespace platform {

// Hands memory the program has freed back to the system where the allocator keeps it
// (after a scene load, once a scene's pictures are drawn), so the resident size shows
// what is in use.
void ReturnFreedMemory();

// From now on large blocks (pictures, sound) are mapped on their own, so they go back to
// the system as soon as they are freed.
void KeepHeapCompact();
// From now on threads that start allocate from the heaps there already are, not from one
// of their own each, which would keep what they freed. Called once the window shows its
// first frame: with a single heap from the start, start-up's threads (the window's,
// the content's, the pictures') waited on each other for it.
void ShareHeaps();
// From now on the main heap grows a megabyte beyond what an allocation lacks and keeps a
// megabyte when it shrinks, and a thread's new heap starts a megabyte deep, instead of
// growing by what each allocation lacks. Every growth is a call that takes the address
// space's lock, and while start-up's workers filled their heaps the main thread waited
// for it at each one. (glibc then also keeps its threshold for mapping large blocks
// apart where it is, as after KeepHeapCompact.) Pages are taken only when touched.
void GrowHeapInLargeSteps();

}  // namespace platform
