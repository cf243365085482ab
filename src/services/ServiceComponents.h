/*
 * Declares the registration entry point, needing only a forward-declared registry.
 */
#pragma once

namespace platform {
class ComponentRegistry;
}

void RegisterServiceComponents(platform::ComponentRegistry& registry);
