/*
 * Makes Animator and ClipPlayer known to the engine's component registry, the Animator being what
 * picks the ClipPlayer's clips.
 */
#include "platform/anim/AnimComponents.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/ComponentRegistry.h"

namespace platform {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<Animator>();
    registry.Register<ClipPlayer>();
}

}  // namespace platform
