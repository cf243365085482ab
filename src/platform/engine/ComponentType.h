#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

class Component;
class Object;
struct ReadArgs;

// An editor-set field as scene data, the runner and overrides see it.
struct FieldInfo {
    std::string name;
    std::string typeName;  // "an array of reals"
    std::function<bool(Component&, const Json&, const ReadArgs&)> read;
    std::function<std::string(const Component&)> text;
    // For array fields: the entry count, one entry's text, and reading one entry.
    std::function<int(const Component&)> length;
    std::function<std::string(const Component&, int)> entryText;
    std::function<bool(Component&, int, const Json&, const ReadArgs&)> readEntry;
    // For reference fields (and arrays of them): the object referred to, or nullptr.
    std::function<Object*(const Component&, int)> follow;
    // For fields of reals (a real, a pair, a vector, a colour): a write of `count` reals
    // as read from an array of them, without a Json value between. False, and nothing
    // written, when the count does not fit; the Json read then tells why.
    std::function<bool(Component&, const float*, int)> writeReals;
};

// A value the component shows through accessors rather than a field
// (a label's text, a body's velocity): readable and, when set is given, writable.
struct PropertyInfo {
    std::string name;
    std::function<std::string(const Component&)> text;
    std::function<bool(Component&, const Json&, const ReadArgs&)> read;
    std::function<bool(Component&, const float*, int)> writeReals;  // as for fields
};

// An operation callable by name: timed calls, bound calls and the runner.
struct OperationInfo {
    std::string name;
    std::vector<std::string> argTypes;
    std::function<void(Component&, const std::vector<Json>&, const ReadArgs&)> call;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<PropertyInfo> properties;
    std::vector<OperationInfo> operations;
    // Templates the class's code creates by name (Engine::CreateResource), so whatever
    // follows a scene's references finds them too.
    std::vector<std::string> creates;

    const FieldInfo* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const PropertyInfo* FindProperty(const std::string& n) const {
        for (auto& p : properties)
            if (p.name == n) return &p;
        return nullptr;
    }
    const OperationInfo* FindOperation(const std::string& n) const {
        for (auto& o : operations)
            if (o.name == n) return &o;
        return nullptr;
    }
};

}  // namespace platform
