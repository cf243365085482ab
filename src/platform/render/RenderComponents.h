#pragma once

namespace platform {
class ComponentRegistry;
// SpriteRenderer and Camera.
void RegisterRenderComponents(ComponentRegistry& registry);
}  // namespace platform
