/*
 * Plays two sounds on a press and changes no state.
 */
#include "shop/NotSound.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"

void NotSound::OnPointerDown(const platform::PointerEvent&) {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "click");
    arena::PlaySound(engine, "notmoney");
}
