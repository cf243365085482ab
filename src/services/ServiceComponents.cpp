/*
 * Registers this folder's two components with the engine's registry, which the caller supplies.
 */
#include "services/ServiceComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "services/DontDestroy.h"
#include "services/StartGame.h"

void RegisterServiceComponents(platform::ComponentRegistry& registry) {
    registry.Register<DontDestroy>();
    registry.Register<StartGame>();
}
