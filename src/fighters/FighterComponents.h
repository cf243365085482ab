#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the arena fighters' component classes.
void RegisterFighterComponents(platform::ComponentRegistry& registry);
