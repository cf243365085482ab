/*
 * Asks the engine to quit when the input service reports the component's key as going down, and
 * registers the component.
 */
#include "platform/input/QuitOnKey.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace platform {

void QuitOnKey::OnFrame() {
    if (GetEngine().Service<Input>().GetKeyDown(key)) GetEngine().Quit();
}

void RegisterInputComponents(ComponentRegistry& registry) { registry.Register<QuitOnKey>(); }

}  // namespace platform
