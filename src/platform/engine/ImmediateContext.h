#pragma once
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/LoadContext.h"

namespace platform {

// Reading a value outside scene loading (calls by name, the runner, clips): references
// resolve at once against the whole scene, and the first problem is kept.
class ImmediateContext : public LoadContext {
public:
    explicit ImmediateContext(Engine& engine) : engine_(engine) {}
    Engine& GetEngine() override { return engine_; }
    void Error(const std::string& path, const std::string& message) override {
        if (problem_.empty()) problem_ = path.empty() ? message : path + ": " + message;
    }
    void Defer(const void*, std::function<void()> resolve) override { resolve(); }
    void CancelDeferred(const void*) override {}
    Object* ResolveObject(const std::string& ref, const KeptPath& path) override {
        if (ref == "none") return nullptr;
        if (Object* o = engine_.FindAny(ref)) return o;
        Error(path.Spell(), "no object named \"" + ref + "\"");
        return nullptr;
    }
    const std::string& Problem() const { return problem_; }
    bool Failed() const { return !problem_.empty(); }

private:
    Engine& engine_;
    std::string problem_;
};

}  // namespace platform
