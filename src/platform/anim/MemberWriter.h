#pragma once
#include <string>

#include "platform/engine/Types.h"

namespace platform {

class Component;
struct ComponentType;

// Writes a component's field or settable property by name from a JSON value, read
// exactly as scene data is, so players can drive components they do not know.
class MemberWriter {
public:
    // Whether the type has a field or a settable property of that name.
    static bool Has(const ComponentType& type, const std::string& member);
    // A settable property wins over a field of the same name: its setter keeps what the
    // component shows in step (a source's volume, a label's text). False with a message
    // when the member is missing or the value does not fit it.
    static bool Write(Component& component, const std::string& member, const Json& value, std::string& error);
    // Whole numbers as integers, so integer fields accept them; other values unchanged.
    static Json Number(double v);
};

}  // namespace platform
