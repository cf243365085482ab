#pragma once
#include <string>

#include "platform/engine/Types.h"

namespace platform {

class Component;

// Sets a field (or a settable property) of a component by name, as scene data would;
// a missing field or a value of the wrong kind is a Fault.
void SetField(Component& component, const std::string& name, const Json& value);

}  // namespace platform
