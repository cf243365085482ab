/*
 * Makes the menu's component classes known to the engine's registry. Register takes the class
 * itself as its template argument, so each component's full header is included here.
 */
#include "menu/MenuComponents.h"

#include "menu/ButtonClick.h"
#include "menu/ControlRow.h"
#include "menu/ControlsScreen.h"
#include "menu/DescriptionPanel.h"
#include "menu/PlayClipOnShow.h"
#include "menu/PrefSwitch.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterMenuComponents(platform::ComponentRegistry& registry) {
    registry.Register<ButtonClick>();
    registry.Register<DescriptionPanel>();
    registry.Register<PlayClipOnShow>();
    registry.Register<ControlRow>();
    registry.Register<ControlsScreen>();
    registry.Register<PrefSwitch>();
}
