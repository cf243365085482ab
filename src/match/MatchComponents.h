#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the match's component classes: outcome and pause, camera and backdrop.
void RegisterMatchComponents(platform::ComponentRegistry& registry);
