#pragma once
#include <string>

#include "platform/engine/Types.h"

namespace platform {

class Component;
struct ComponentType;

// Whether a component type has a field or a settable property of that name.
bool HasMember(const ComponentType& type, const std::string& member);
// Writes a field or settable property by name from JSON, read exactly as scene data is.
// A settable property wins over a field of the same name: its setter keeps what the
// component shows in step. False with a message when the member is missing or the
// value does not fit it.
bool WriteMember(Component& component, const std::string& member, const Json& value, std::string& error);
// The same, with a problem as a Fault.
void SetField(Component& component, const std::string& member, const Json& value);

}  // namespace platform
