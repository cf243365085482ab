#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/ComponentType.h"
#include "platform/engine/Schema.h"

namespace platform {

// Every component class the scenes may name, with its schema. Each subsystem
// registers its classes in one function that the application calls.
class ComponentRegistry {
public:
    template <class C>
    void Register(const std::string& name = ComponentTypeName<C>()) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->create = [] { return std::unique_ptr<Component>(new C()); };
        Schema<C> schema(*type);
        C::Describe(schema);
        byTypeId_[std::type_index(typeid(C))] = type.get();
        types_[name] = std::move(type);
    }

    const ComponentType* Find(const std::string& name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : it->second.get();
    }
    template <class C>
    const ComponentType* Find() const {
        auto it = byTypeId_.find(std::type_index(typeid(C)));
        return it == byTypeId_.end() ? nullptr : it->second;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& [n, t] : types_) names.push_back(n);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    // Hashed: a big scene looks a type up for each of its thousands of components.
    std::unordered_map<std::string, std::unique_ptr<ComponentType>> types_;
    std::map<std::type_index, const ComponentType*> byTypeId_;
};

}  // namespace platform
