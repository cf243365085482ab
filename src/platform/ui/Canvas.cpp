/*
 * Joins the canvas to the UI system on waking and takes it out on removal, when that system is
 * found.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void Canvas::OnWake() {
    if (auto* ui = GetEngine().Find<UiSystem>()) ui->Join(*this);
}

void Canvas::OnRemoved() {
    if (auto* ui = GetEngine().Find<UiSystem>()) ui->Leave(*this);
}

}  // namespace platform
