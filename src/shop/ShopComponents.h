#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the shop's component classes: the workshop, the upgrades, the tabs and
// exchange, and the wheel of fortune.
void RegisterShopComponents(platform::ComponentRegistry& registry);
