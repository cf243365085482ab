#pragma once

namespace platform {

class ComponentRegistry;

// Animator and ClipPlayer.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace platform
