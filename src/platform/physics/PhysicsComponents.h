#pragma once

namespace platform {

class ComponentRegistry;

// Registers Rigidbody2D, BoxCollider2D and CircleCollider2D.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace platform
