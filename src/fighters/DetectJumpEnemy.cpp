/*
 * Forwards ground contacts of the foot sensor to Enemy::Jump, which does nothing while the enemy
 * flies.
 */
#include "fighters/DetectJumpEnemy.h"

#include "fighters/Enemy.h"
#include "platform/engine/Object.h"

namespace {
// Searched at contact time, so a misplaced sensor faults only on touching ground.
Enemy& OwnEnemy(const platform::Object& sensor) {
    if (Enemy* enemy = sensor.GetComponentInParent<Enemy>()) return *enemy;
    throw platform::Fault("no Enemy on " + sensor.Name() + " or above it");
}
}  // namespace

void DetectJumpEnemy::OnTriggerStay(const platform::Contact& contact) {
    const std::string& tag = contact.other->Tag();
    // Exploding ground throws even a dead enemy about.
    if ((tag == "ground" && !OwnEnemy(GetObject()).death) || tag == "groundExp") OwnEnemy(GetObject()).Jump();
}
