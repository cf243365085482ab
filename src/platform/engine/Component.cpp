/*
 * Passes a component's activation changes and timed calls to the engine found through its object,
 * so object_ must be set before they are used.
 */
#include "platform/engine/Component.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"

namespace platform {

Component::~Component() {
    // The handle is shared and may outlive the component, so its pointer is cleared here rather
    // than left dangling.
    if (handle_) handle_->component = nullptr;
}

Engine& Component::GetEngine() const { return object_->GetEngine(); }

const std::string& Component::TypeName() const { return type_->name; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the engine is told, so IsActive() already reflects the new value during that
    // call.
    enabled_ = enabled;
    GetEngine().UpdateActivation(*this);
}

bool Component::IsActive() const { return enabled_ && woken_ && !object_->Destroyed() && object_->ActiveInHierarchy(); }

void Component::Schedule(const std::string& operation, double delay) {
    // The -1 fills the place where ScheduleRepeating passes its period.
    GetEngine().Schedule(*this, operation, delay, -1);
}

void Component::ScheduleRepeating(const std::string& operation, double firstDelay, double period) {
    GetEngine().Schedule(*this, operation, firstDelay, period);
}

void Component::CancelScheduled(const std::string& operation) { GetEngine().CancelScheduled(*this, operation); }

bool Component::IsScheduled(const std::string& operation) const { return GetEngine().IsScheduled(*this, operation); }

}  // namespace platform
