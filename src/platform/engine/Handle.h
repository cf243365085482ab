#pragma once
#include <memory>
#include <string>

#include "platform/engine/Fault.h"

namespace platform {

class Object;
class Component;

// Shared liveness records: an object or component clears its record when it is
// removed, so every reference held elsewhere sees it gone instead of dangling.
struct ObjectHandle {
    Object* object = nullptr;
};
struct ComponentHandle {
    Component* component = nullptr;
};

// A reference to an object that may have been removed since it was taken.
// Using a gone or empty reference is a Fault naming what was looked for.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(Object* object);
    static ObjectRef Missing(std::string what) {
        ObjectRef r;
        r.what_ = std::move(what);
        return r;
    }

    Object* Get() const { return handle_ ? handle_->object : nullptr; }
    Object& operator*() const { return Require(); }
    Object* operator->() const { return &Require(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& other) const { return Get() == other.Get(); }
    bool operator==(const Object* other) const { return Get() == other; }

    // The referenced object's name, or "none".
    std::string Name() const;
    const std::string& What() const { return what_; }

private:
    Object& Require() const;
    std::shared_ptr<ObjectHandle> handle_;
    std::string what_;
};

// A reference to a component of type T, with the same liveness rule.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: a raw component converts implicitly
    static Ref Missing(std::string what) {
        Ref r;
        r.what_ = std::move(what);
        return r;
    }

    T* Get() const { return handle_ && handle_->component ? static_cast<T*>(handle_->component) : nullptr; }
    T& operator*() const { return Require(); }
    T* operator->() const { return &Require(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }

    std::string Name() const;
    const std::string& What() const { return what_; }

private:
    T& Require() const {
        T* c = Get();
        if (!c) throw Fault(what_.empty() ? std::string("reference to a removed component") : what_);
        return *c;
    }
    std::shared_ptr<ComponentHandle> handle_;
    std::string what_;
};

}  // namespace platform
