#pragma once

namespace platform {

// Loads what opening a window will load anyway: SDL and its text library, and the
// system's OpenGL with Mesa's driver (which brings LLVM with it: about a third of a bare
// window's start). Run on a worker while the game reads its content, it leaves SDL's own
// start-up only its own work. Safe to call from any thread; a library that is missing is
// simply not loaded here.
void LoadWindowLibraries();
// Lets go of what LoadWindowLibraries loaded beyond SDL: a driver the window did not
// take into use is unloaded again.
void ReleaseWindowLibraries();

}  // namespace platform
