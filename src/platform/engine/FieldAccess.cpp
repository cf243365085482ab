/*
 * Looks a member up by name in a component's type and writes JSON into it through an
 * ImmediateContext, so a reference by name is resolved before the call returns.
 */
#include "platform/engine/FieldAccess.h"

#include "platform/engine/FieldTraits.h"
#include "platform/engine/ImmediateContext.h"

namespace platform {

bool HasMember(const ComponentType& type, const std::string& member) {
    const PropertyInfo* p = type.FindProperty(member);
    return (p && p->read) || type.FindField(member);
}

bool WriteMember(Component& component, const std::string& member, const Json& value, std::string& error) {
    const ComponentType& type = component.Type();
    ImmediateContext ctx(component.GetEngine());
    const DataPath typeName = DataPath::Of(type.name);
    // The key is null because ImmediateContext runs a deferred resolution at once and ignores its
    // key.
    ReadArgs args{ctx, DataPath::Then(typeName, ".", member), nullptr};
    bool ok = false;
    if (const PropertyInfo* p = type.FindProperty(member); p && p->read) {
        ok = p->read(component, value, args);
    } else if (const FieldInfo* f = type.FindField(member)) {
        ok = f->read(component, value, args);
    } else {
        error = type.name + " has no field or settable property \"" + member + "\"";
        return false;
    }
    // Checked apart from ok, since a reference read returns true once its resolution is handed to
    // Defer; an unknown object name shows only here.
    if (ctx.Failed()) {
        error = ctx.Problem();
        return false;
    }
    if (!ok) error = type.name + "." + member + ": the value does not fit";
    return ok;
}

void SetField(Component& component, const std::string& member, const Json& value) {
    std::string error;
    if (!WriteMember(component, member, value, error)) throw Fault(error);
}

}  // namespace platform
