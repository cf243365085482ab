#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the menu's component classes.
void RegisterMenuComponents(platform::ComponentRegistry& registry);
