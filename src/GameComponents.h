#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers every component class the scenes may name: the platform's and the game's.
void RegisterGameComponents(platform::ComponentRegistry& registry);
