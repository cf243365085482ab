/*
 * Writes component members by name, either looked up on each call or through a Found that keeps
 * the lookup's result. The Json path runs the member's reader and turns its refusal into a
 * message; WriteReals skips Json for members of reals and gives no message. A caller tries
 * WriteReals first and falls back to Write, as ClipPlayer does.
 */
#include "platform/anim/MemberWriter.h"

#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldAccess.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/ImmediateContext.h"

namespace platform {

bool MemberWriter::Has(const ComponentType& type, const std::string& member) { return HasMember(type, member); }

bool MemberWriter::Write(Component& component, const std::string& member, const Json& value, std::string& error) {
    return WriteMember(component, member, value, error);
}

// The result points into the type's own tables, so the type must outlive it. An unknown member
// leaves `read` null, which Write reports.
MemberWriter::Found MemberWriter::Find(const ComponentType& type, const std::string& member) {
    Found f;
    f.type = &type;
    f.member = member;
    f.where = type.name + "." + member;
    // A property without a reader falls through to a field of the same name.
    if (const PropertyInfo* p = type.FindProperty(member); p && p->read) {
        f.read = &p->read;
        if (p->writeReals) f.reals = &p->writeReals;
    } else if (const FieldInfo* field = type.FindField(member)) {
        f.read = &field->read;
        if (field->writeReals) f.reals = &field->writeReals;
    }
    return f;
}

bool MemberWriter::Write(Component& component, const Found& found, const Json& value, std::string& error) {
    // Found for another type: the plain way.
    if (found.type != &component.Type()) return Write(component, found.member, value, error);
    if (!found.read) {
        error = found.type->name + " has no field or settable property \"" + found.member + "\"";
        return false;
    }
    ImmediateContext ctx(component.GetEngine());
    ReadArgs args{ctx, DataPath::Of(found.where), nullptr};
    bool ok = (*found.read)(component, value, args);
    // Checked before `ok`, so a problem the reader recorded is told instead of the general message
    // below.
    if (ctx.Failed()) {
        error = ctx.Problem();
        return false;
    }
    if (!ok) error = found.where + ": the value does not fit";
    return ok;
}

bool MemberWriter::WriteReals(Component& component, const Found& found, const float* values, int count) {
    if (!found.reals || found.type != &component.Type() || count < 1 || count > 4) return false;
    float v[4];
    // Number(v) sends a whole real as an integer, which a member reads back as the same
    // real, but for -0, which comes back as +0.
    for (int i = 0; i < count; ++i) v[i] = values[i] == 0.0f ? 0.0f : values[i];
    return (*found.reals)(component, v, count);
}

// 3.0 becomes the integer 3 and 2.5 stays a real. The bound is strict, so 2147483647.0 stays a
// real too.
Json MemberWriter::Number(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 2147483647.0) return Json(static_cast<long long>(v));
    return Json(v);
}

}  // namespace platform
