/*
 * Leaves the playing to the arena helper, on each activation.
 */
#include "menu/PlayClipOnShow.h"

#include "fighters/Arena.h"

void PlayClipOnShow::OnActivated() { arena::PlayOwnClip(GetObject()); }
