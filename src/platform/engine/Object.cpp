/*
 * Keeps a scene object's identity, place in the tree and transform, and tells the engine when its
 * name, tag, layer or shown state changes. Transform setters end in Moved, which puts a fresh
 * value of the engine's clock on the root, and WorldIn compares that value with the one its cached
 * matrix was built for. World getters climb the parent chain, while world setters convert into the
 * parent's space and go through the local setters. References take the object's handle, which the
 * destructor clears.
 */
#include "platform/engine/Object.h"

#include <cxxabi.h>

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"

namespace platform {

ObjectRef::ObjectRef(Object* object) {
    if (object) handle_ = object->handle_;
}

std::string ObjectRef::Name() const {
    Object* o = Get();
    return o ? o->Name() : std::string("none");
}

Object& ObjectRef::Require() const {
    Object* o = Get();
    if (!o) throw Fault(what_.empty() ? std::string("reference to a removed object") : what_);
    return *o;
}

// Copies the demangled text before freeing it, falls back to the raw name when demangling fails,
// and keeps what follows the last "::", so "platform::Object" gives "Object".
std::string DemangledTypeName(const std::type_info& info) {
    int status = 0;
    char* d = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : info.name();
    std::free(d);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

Object::Object(Engine& engine, std::string name)
    : engine_(engine), id_(engine.nextId_++), name_(std::move(name)), handle_(std::make_shared<ObjectHandle>()) {
    handle_->object = this;
    treeVersion_ = ++engine.treeClock_;
}

Object::~Object() {
    // Components and children go while the handle still points here; clearing it first would cut
    // off references to this object during their destructors.
    components_.clear();
    children_.clear();
    handle_->object = nullptr;
}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void Object::SetName(std::string name) {
    // The old name has to be reported before the move overwrites it, the new one after.
    engine_.NameAppeared(name_);
    name_ = std::move(name);
    engine_.NameAppeared(name_);
    engine_.StructureChanged();
}

void Object::SetTag(std::string tag) {
    engine_.TagAppeared(tag_);
    tag_ = std::move(tag);
    engine_.TagAppeared(tag_);
    engine_.StructureChanged();
}

void Object::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    engine_.StructureChanged();
    if (active) engine_.ForgetNamesWithin(*this);
    else engine_.ForgetFoundWithin(*this);
    engine_.OnActiveChanged(*this);
}

void Object::Moved() {
    // Two counters: the object's own version tells that it was set itself, the root's makes every
    // cached matrix in the tree stale without visiting it.
    ++transformVersion_;
    Object* o = this;
    while (o->parent_) o = o->parent_;
    o->treeVersion_ = ++engine_.treeClock_;
}

void Object::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    engine_.LayerChanged();
    for (auto& c : components_) c->OnLayerChanged();
}

// Setting the value an object already has is no move: the rules set positions and
// facings every step whether they change or not, and a move costs bodies a teleport.
void Object::SetLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    Moved();
}
void Object::SetLocalRotation(const glm::quat& q) {
    // The stored rotation is normalized, so the new one must be too before the two are compared.
    glm::quat n = glm::normalize(q);
    if (n == localRotation_) return;
    localRotation_ = n;
    Moved();
}
void Object::SetLocalScale(const glm::vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    Moved();
}

glm::mat4 Object::WorldMatrix() const { return WorldIn(Root().treeVersion_); }

const glm::mat4& Object::WorldIn(uint64_t tree) const {
    // A parent refreshes itself first through the recursion, with the same tree value. If the root
    // stands at 9 and this matrix was built at 7, it is rebuilt and marked 9; the next call
    // returns it as it is.
    if (worldTree_ != tree) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->WorldIn(tree) * local : local;
        worldTree_ = tree;
    }
    return world_;
}

glm::vec3 Object::Position() const {
    return parent_ ? glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

glm::quat Object::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// Multiplies axis by axis up the chain; rotations between the levels do not enter.
glm::vec3 Object::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Object::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(p, 1.0f)) : p);
}

void Object::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Object::Translate(const glm::vec3& local) { SetPosition(Position() + Rotation() * local); }

Object& Object::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        throw Fault("child " + std::to_string(index) + " of object " + name_ + " is missing");
    return *children_[static_cast<size_t>(index)];
}

Object* Object::FindChild(const std::string& path) const {
    const Object* at = this;
    size_t start = 0;
    // For "A/B" the first pass takes "A" and moves start to 2, the second takes "B" and stops.
    // Among children of the same name the first is followed, with no return to the others when the
    // rest of the path fails there.
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Object* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(at == this ? nullptr : at);
}

std::string Object::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

bool Object::IsDescendantOf(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

Component* Object::FindComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace platform
