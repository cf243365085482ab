#pragma once

namespace platform {
class ComponentRegistry;
// Canvas, UIRect, Label, Image, Button, Toggle, Dropdown, InputField, ScrollList,
// Joystick and the demo's DemoMover.
void RegisterUiComponents(ComponentRegistry& registry);
}  // namespace platform
