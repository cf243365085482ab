#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Handle.h"

namespace platform {

class Engine;
class Component;

// A scene object: name, tag, layer, shown state, transform, components and ordered
// children. Children are addressed by position (the fighters' child slots).
class Object {
public:
    Object(Engine& engine, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Engine& GetEngine() const { return engine_; }
    uint64_t Id() const { return id_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    // Shown state of this object alone, and with all its ancestors.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Transform, local to the parent.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);

    // Transform in world terms.
    glm::mat4 WorldMatrix() const;
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    // Moves by a vector given in this object's own axes.
    void Translate(const glm::vec3& local);
    // Changes whenever this object's own transform is set; bodies use it to notice moves.
    uint64_t TransformVersion() const { return transformVersion_; }
    // Changes whenever any transform in this object's whole tree is set (kept on the
    // root): while it stands still, nothing in the tree has moved.
    uint64_t TreeVersion() const { return Root().treeVersion_; }
    // (Inline: physics looks at every moving collider's root at every step.)
    const Object& Root() const {
        const Object* o = this;
        while (o->parent_) o = o->parent_;
        return *o;
    }

    // Hierarchy.
    Object* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // The child at a position; a missing slot is a Fault.
    Object& Child(int index) const;
    const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
    Object* FindChild(const std::string& path) const;  // "A/B" below this object
    std::string Path() const;                            // "Root/A/B"
    bool IsDescendantOf(const Object& ancestor) const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;  // this object or its nearest ancestor
    template <class T> T& RequireComponent() const;       // Fault when missing
    Component* FindComponent(const std::string& typeName) const;
    // Room for this many more components and children (scene data knows its counts).
    void Reserve(size_t components, size_t children) {
        components_.reserve(components_.size() + components);
        children_.reserve(children_.size() + children);
    }

    bool Kept() const { return kept_; }
    bool Destroyed() const { return destroyed_; }

private:
    friend class Engine;
    friend class ObjectRef;

    Engine& engine_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool kept_ = false;
    bool destroyed_ = false;
    // The engine's: nothing in this subtree has a step or frame of its own (all started and
    // found without), so the running list need not look inside; cleared up the chain when a
    // component or child is added below.
    bool quiet_ = false;
    // The engine's: every component here was found to have no trigger stay of its own.
    bool quietStays_ = false;
    bool born_ = false;  // false while scene data is still building it

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t transformVersion_ = 0;
    uint64_t treeVersion_ = 0;  // meaningful on roots; unique across all trees
    void Moved();
    // The world matrix as of a tree version: kept until anything in the tree moves, since
    // drawing, physics and the rules ask for the same ones many times a frame.
    mutable glm::mat4 world_{1.0f};
    mutable uint64_t worldTree_ = 0;
    const glm::mat4& WorldIn(uint64_t tree) const;

    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace platform

#include "platform/engine/Component.h"

namespace platform {

template <class T>
T* Object::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T& Object::RequireComponent() const {
    if (T* t = GetComponent<T>()) return *t;
    throw Fault("component " + ComponentTypeName<T>() + " missing on object " + name_);
}

template <class T>
std::string Ref<T>::Name() const {
    T* c = Get();
    return c ? static_cast<Component*>(c)->GetObject().Name() : std::string("none");
}

}  // namespace platform
