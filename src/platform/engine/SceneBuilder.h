#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/DataPath.h"
#include "platform/engine/LoadContext.h"
#include "platform/engine/Types.h"

namespace platform {

class Engine;
class Object;

// Builds objects from scene and template data. Errors name the file and the path
// inside it; building goes on past them, so one pass reports every problem.
class SceneBuilder : public LoadContext {
public:
    explicit SceneBuilder(Engine& engine) : engine_(engine) {}

    // Every entry of a scene file's "objects" becomes a root object.
    void BuildScene(const Json& scene, const std::string& file);
    // A copy of a template; nullptr when it cannot be built at all (or when the template
    // is a group, which only a scene's object list can place).
    Object* BuildTemplate(const std::string& name, Object* parent, const DataPath& where);
    // A template on its own, as the content check sees it: a group gives all its roots.
    void BuildTemplateAlone(const std::string& name, const DataPath& where);
    // A group template holds several root objects ("objects") instead of one.
    static bool IsGroup(const Json& templateData);
    // Resolves the references read so far, now that their targets exist.
    void Finish();

    // Template files checked on their own refer to scene objects that are not there.
    void SetLenientReferences(bool lenient) { lenientReferences_ = lenient; }
    const std::vector<std::string>& Errors() const { return errors_; }
    const std::vector<Object*>& Roots() const { return roots_; }

    Engine& GetEngine() override { return engine_; }
    void Error(const std::string& path, const std::string& message) override;
    void Defer(const void* key, std::function<void()> resolve) override;
    void CancelDeferred(const void* key) override;
    Object* ResolveObject(const std::string& reference, const KeptPath& path) override;

private:
    struct Deferred {
        const void* key;
        Object* self;
        Object* scope;
        std::function<void()> resolve;
    };

    struct Entry;
    Object* BuildEntry(const Json& e, Object* parent, const DataPath& where, Object* scope, int depth);
    // An entry of a list of root objects: an object, a template placement or a group.
    void BuildRootEntry(const Json& e, const DataPath& where, int depth);
    void PlaceGroup(const std::string& name, const Json& data, const Json& placement, const DataPath& where,
                    int depth);
    void ApplyEntry(Object& o, const Entry& e, const DataPath& where, Object* scope, int depth, bool isOverride);
    // One entry of an overrides object, on the object its path named.
    void ApplyOverride(Object& o, const Json& entry, const DataPath& at, Object* scope, int depth);
    void ApplyComponents(Object& o, const Json& list, const DataPath& where);
    void ApplyFields(Object& o, const std::string& type, const Json& fields, const DataPath& where);
    const Json* Tuned(const Json& value, const DataPath& where);

    // The first object of each name in scene order, as Engine::FindAny finds it, taken
    // once for the many references a big scene resolves; it holds while the engine's
    // structure version stands.
    Object* FindAnyNamed(const std::string& name);

    Engine& engine_;
    std::vector<std::string> errors_;
    std::vector<Deferred> deferred_;
    // The keys that have entries in deferred_: nearly every field read cancels its key's
    // earlier reference, and nearly always there is none to look for.
    std::unordered_set<const void*> deferredKeys_;
    std::unordered_map<std::string_view, Object*> named_;
    uint64_t namedVersion_ = 0;
    int searches_ = 0;
    bool useNamed_ = false;  // while Finish resolves
    std::vector<Object*> roots_;
    Object* self_ = nullptr;   // the object whose fields are being read or resolved
    Object* scope_ = nullptr;  // the template copy it belongs to, if any
    bool lenientReferences_ = false;
};

}  // namespace platform
