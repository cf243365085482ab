#pragma once

namespace platform {

class ComponentRegistry;

// VideoPlayer.
void RegisterVideoComponents(ComponentRegistry& registry);

}  // namespace platform
