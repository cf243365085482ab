/*
 * Adds the physics component classes to the given registry by type; their headers are included
 * here, so callers need only the function's declaration.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody2D>();
    registry.Register<BoxCollider2D>();
    registry.Register<CircleCollider2D>();
}

}  // namespace platform
