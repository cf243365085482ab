#pragma once

namespace platform {

class ComponentRegistry;

// AudioSource.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace platform
