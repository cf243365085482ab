/*
 * Makes the UI component types known to a registry, one Register call per type. Register is a
 * template that takes the class itself, so each class's header is included above.
 */
#include "platform/ui/UiComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DemoMover.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiCollider.h"
#include "platform/ui/WorldView.h"

namespace platform {

// A new UI component needs its include and its own line here. The call affects just the registry
// it is given: CheckTextFit, for one, builds its scenes with the registry its caller passes in.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>();
    registry.Register<UIRect>();
    registry.Register<Label>();
    registry.Register<Image>();
    registry.Register<Button>();
    registry.Register<Toggle>();
    registry.Register<Dropdown>();
    registry.Register<InputField>();
    registry.Register<ScrollList>();
    registry.Register<Panel>();
    registry.Register<Joystick>();
    registry.Register<DemoMover>();
    registry.Register<WorldView>();
    registry.Register<Notice>();
    registry.Register<UiCollider>();
    registry.Register<TouchControl>();
}

}  // namespace platform
