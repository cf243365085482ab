/*
 * Passes the fighter and arena component classes to the caller's registry as template arguments,
 * which is why their headers are included here. The registry is used only during the call, and
 * nothing is kept afterwards.
 */
#include "fighters/FighterComponents.h"

#include "fighters/Boom.h"
#include "fighters/Bullet.h"
#include "fighters/Destroy.h"
#include "fighters/DetectGround.h"
#include "fighters/DetectJumpEnemy.h"
#include "fighters/Drowning.h"
#include "fighters/Enemy.h"
#include "fighters/PlayerController.h"
#include "fighters/RainBow.h"
#include "fighters/FlipTrigger.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterFighterComponents(platform::ComponentRegistry& registry) {
    registry.Register<Enemy>();
    registry.Register<DetectJumpEnemy>();
    registry.Register<PlayerController>();
    registry.Register<DetectGround>();
    // The arena's projectiles and hazards.
    registry.Register<Boom>();
    registry.Register<Bullet>();
    registry.Register<RainBow>();
    registry.Register<Destroy>();
    registry.Register<Drowning>();
    // Declared in FlipTrigger.h; the class name, not the file name, is the one scene data uses.
    registry.Register<Special>();
}
