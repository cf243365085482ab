#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the match's component classes: outcome and pause, camera and backdrop, the
// videos, the loading overlay, play time, language and sound.
void RegisterMatchComponents(platform::ComponentRegistry& registry);
