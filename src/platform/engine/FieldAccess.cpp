#include "platform/engine/FieldAccess.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldTraits.h"

namespace platform {

namespace {
class StrictContext : public LoadContext {
public:
    explicit StrictContext(Engine& e) : engine_(e) {}
    Engine& GetEngine() override { return engine_; }
    void Error(const std::string& path, const std::string& message) override { throw Fault(path + ": " + message); }
    void Defer(const void*, std::function<void()> resolve) override { resolve(); }
    void CancelDeferred(const void*) override {}
    Object* ResolveObject(const std::string& ref, const std::string& path) override {
        if (Object* o = engine_.FindAny(ref)) return o;
        Error(path, "no object named \"" + ref + "\"");
        return nullptr;
    }

private:
    Engine& engine_;
};
}  // namespace

void SetField(Component& component, const std::string& name, const Json& value) {
    StrictContext ctx(component.GetEngine());
    ReadArgs args{ctx, component.TypeName() + "." + name, nullptr};
    if (const FieldInfo* f = component.Type().FindField(name)) {
        f->read(component, value, args);
        return;
    }
    if (const PropertyInfo* p = component.Type().FindProperty(name); p && p->read) {
        p->read(component, value, args);
        return;
    }
    throw Fault(component.TypeName() + " has no field " + name);
}

}  // namespace platform
