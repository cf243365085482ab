#pragma once
#include <vector>

#include "platform/engine/Validate.h"

namespace platform {

// The checks of everything the platform loads besides scenes and templates: sprite
// recipes, sounds, animation clips and animators, videos and ground tiles.
std::vector<ContentCheck> PlatformContentChecks();

}  // namespace platform
