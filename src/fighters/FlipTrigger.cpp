/*
 * Plays a sound and inverts the active state of the listed objects when a player or an enemy
 * enters the trigger.
 */
#include "fighters/FlipTrigger.h"

#include "fighters/Arena.h"
#include "fighters/Enemy.h"
#include "fighters/PlayerController.h"
#include "platform/engine/Engine.h"

void Special::OnTriggerBegin(const platform::Contact& contact) {
    platform::Object& other = *contact.other;
    if (!other.GetComponent<PlayerController>() && !other.GetComponent<Enemy>()) return;
    arena::PlaySound(GetEngine(), "wow");
    // Each object inverts its own state, so a mixed list swaps what is shown.
    for (auto& object : objects) object->SetActive(!object->ActiveSelf());
}
