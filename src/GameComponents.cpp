/*
 * Fills one component registry by handing it to the registration function of each module, the
 * platform's first and the game's after them. It keeps no state of its own: everything lands in
 * the caller's registry, which the benches fill before they build an engine on it.
 */
#include "GameComponents.h"

#include "platform/ads/AdvertOverlay.h"
#include "fighters/FighterComponents.h"
#include "match/MatchComponents.h"
#include "menu/MenuComponents.h"
#include "platform/anim/AnimComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/input/QuitOnKey.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "platform/video/VideoComponents.h"
#include "services/ServiceComponents.h"
#include "shop/ShopComponents.h"
#include "terrain/TerrainGenerator.h"

// Including a module's header registers nothing, so a new module with its own registration
// function also needs a call here.
void RegisterGameComponents(platform::ComponentRegistry& registry) {
    platform::RegisterInputComponents(registry);
    platform::RegisterAdComponents(registry);
    platform::RegisterRenderComponents(registry);
    platform::RegisterUiComponents(registry);
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterAnimComponents(registry);
    platform::RegisterAudioComponents(registry);
    platform::RegisterVideoComponents(registry);
    RegisterTerrainComponents(registry);
    RegisterFighterComponents(registry);
    RegisterMatchComponents(registry);
    RegisterMenuComponents(registry);
    RegisterShopComponents(registry);
    RegisterServiceComponents(registry);
}
