#include "platform/anim/MemberWriter.h"

#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldTraits.h"

namespace platform {

namespace {
// Reading outside scene loading: references resolve at once, the first problem is kept.
class WriteContext : public LoadContext {
public:
    explicit WriteContext(Engine& e) : engine_(e) {}
    Engine& GetEngine() override { return engine_; }
    void Error(const std::string& path, const std::string& message) override {
        if (problem_.empty()) problem_ = path.empty() ? message : path + ": " + message;
    }
    void Defer(const void*, std::function<void()> resolve) override { resolve(); }
    void CancelDeferred(const void*) override {}
    Object* ResolveObject(const std::string& ref, const std::string& path) override {
        if (Object* o = engine_.FindAny(ref)) return o;
        Error(path, "no object named \"" + ref + "\"");
        return nullptr;
    }
    const std::string& Problem() const { return problem_; }

private:
    Engine& engine_;
    std::string problem_;
};
}  // namespace

bool MemberWriter::Has(const ComponentType& type, const std::string& member) {
    const PropertyInfo* p = type.FindProperty(member);
    return (p && p->read) || type.FindField(member);
}

bool MemberWriter::Write(Component& component, const std::string& member, const Json& value, std::string& error) {
    const ComponentType& type = component.Type();
    WriteContext ctx(component.GetEngine());
    ReadArgs args{ctx, type.name + "." + member, nullptr};
    bool ok = false;
    if (const PropertyInfo* p = type.FindProperty(member); p && p->read) {
        ok = p->read(component, value, args);
    } else if (const FieldInfo* f = type.FindField(member)) {
        ok = f->read(component, value, args);
    } else {
        error = type.name + " has no field or settable property \"" + member + "\"";
        return false;
    }
    if (!ctx.Problem().empty()) {
        error = ctx.Problem();
        return false;
    }
    if (!ok) error = type.name + "." + member + ": the value does not fit";
    return ok;
}

Json MemberWriter::Number(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 2147483647.0) return Json(static_cast<long long>(v));
    return Json(v);
}

}  // namespace platform
