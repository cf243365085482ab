/*
 * Adds VideoPlayer to a component registry, so that it can be found by type.
 */
#include "platform/video/VideoComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/video/VideoPlayer.h"

namespace platform {

void RegisterVideoComponents(ComponentRegistry& registry) { registry.Register<VideoPlayer>(); }

}  // namespace platform
