#include "GameComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/input/QuitOnKey.h"

void RegisterGameComponents(platform::ComponentRegistry& registry) {
    platform::RegisterInputComponents(registry);
}
