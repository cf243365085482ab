/*
 * Registers the two component types that the renderer looks up on scene objects, in the caller's
 * registry.
 */
#include "platform/render/RenderComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<SpriteRenderer>();
    registry.Register<Camera>();
}

}  // namespace platform
