/*
 * Enters the collider in UiTriggers while it is active; without that system both calls do nothing.
 */
#include "platform/ui/UiCollider.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiTriggers.h"

namespace platform {

void UiCollider::OnActivated() {
    if (auto* t = GetEngine().Find<UiTriggers>()) t->Join(*this);
}

void UiCollider::OnDeactivated() {
    if (auto* t = GetEngine().Find<UiTriggers>()) t->Leave(*this);
}

}  // namespace platform
