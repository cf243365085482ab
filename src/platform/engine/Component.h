#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/engine/Contact.h"
#include "platform/engine/Handle.h"

namespace platform {

class Engine;
class Object;
struct ComponentType;

// The readable class name of a component type, without namespaces.
std::string DemangledTypeName(const std::type_info& info);
template <class T>
std::string ComponentTypeName() {
    return DemangledTypeName(typeid(T));
}

// One behaviour attached to an object. Every hook is optional.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& GetObject() const { return *object_; }
    Engine& GetEngine() const;
    const ComponentType& Type() const { return *type_; }
    const std::string& TypeName() const;
    uint64_t Id() const { return id_; }

    // A switched-off component gets no step, frame or report hooks; its timed calls go on.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object shown with all its ancestors.
    bool IsActive() const;

    // Timed calls of this component's own operations, on scaled game time.
    void Schedule(const std::string& operation, double delay);
    void ScheduleRepeating(const std::string& operation, double firstDelay, double period);
    void CancelScheduled(const std::string& operation);  // "" cancels every one
    bool IsScheduled(const std::string& operation) const;

    virtual void OnWake() {}
    virtual void OnStart() {}
    // The default hooks mark themselves unused, so the frame stops calling them.
    virtual void OnFixedStep() { noFixedStep_ = true; }
    virtual void OnFrame() { noFrame_ = true; }
    virtual void OnContactBegin(const Contact&) {}
    virtual void OnContactEnd(const Contact&) {}
    virtual void OnTriggerBegin(const Contact&) {}
    virtual void OnTriggerStay(const Contact&) { noTriggerStay_ = true; }  // sent every step: unused ones stop
    virtual void OnTriggerEnd(const Contact&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnQuit() {}
    virtual void OnRemoved() {}
    // On objects kept across scene loads: a new scene has been built, before its objects wake.
    virtual void OnSceneLoaded() {}
    // Platform pieces (bodies, sprites, sources) join and leave their systems here:
    // called when the component becomes active (woken, enabled, shown) and when it stops.
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    // Scene data, the runner or a clip wrote one of its fields. Code that writes the
    // fields of a platform piece directly, after it joined its system, calls it too.
    virtual void OnFieldWritten() {}
    // Its object's layer was set to another one.
    virtual void OnLayerChanged() {}

private:
    friend class Engine;
    Object* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint64_t id_ = 0;
    bool enabled_ = true;
    bool woken_ = false;
    bool started_ = false;
    bool activeNow_ = false;  // last state told through OnActivated / OnDeactivated
    bool noFixedStep_ = false;
    bool stepsHeld_ = false;  // Engine::HoldStepsUntilPrefsWritten
    bool noFrame_ = false;
    bool noTriggerStay_ = false;
    std::shared_ptr<ComponentHandle> handle_;

    template <class T> friend class Ref;
};

template <class T>
Ref<T>::Ref(T* component) {
    if (component) handle_ = static_cast<Component*>(component)->handle_;
}

}  // namespace platform
