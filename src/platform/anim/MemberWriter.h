#pragma once
#include <functional>
#include <string>

#include "platform/engine/Types.h"

namespace platform {

class Component;
struct ComponentType;
struct ReadArgs;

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

    // A member of one component type found once, to be written many times (a clip writes
    // the same members every frame). Writing through it is Write without the lookups.
    struct Found {
        const ComponentType* type = nullptr;
        std::string member;
        const std::function<bool(Component&, const Json&, const ReadArgs&)>* read = nullptr;
        // The member's write of reals, when it is one of reals (null otherwise).
        const std::function<bool(Component&, const float*, int)>* reals = nullptr;
        std::string where;  // "Type.member"
    };
    static Found Find(const ComponentType& type, const std::string& member);
    static bool Write(Component& component, const Found& found, const Json& value, std::string& error);
    // Writes `count` reals (1 as a number, more as an array) as Write would write them
    // through Number, without making the Json value. False, and nothing written, when
    // the member takes no such reals: Write then says why.
    static bool WriteReals(Component& component, const Found& found, const float* values, int count);
};

}  // namespace platform
