#include "platform/anim/MemberWriter.h"

#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldAccess.h"

namespace platform {

bool MemberWriter::Has(const ComponentType& type, const std::string& member) { return HasMember(type, member); }

bool MemberWriter::Write(Component& component, const std::string& member, const Json& value, std::string& error) {
    return WriteMember(component, member, value, error);
}

Json MemberWriter::Number(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 2147483647.0) return Json(static_cast<long long>(v));
    return Json(v);
}

}  // namespace platform
