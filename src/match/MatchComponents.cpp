#include "match/MatchComponents.h"

#include "match/CameraConstantWidth.h"
#include "match/Parallax.h"
#include "match/UIHelper.h"
#include "match/WatchPlayer.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterMatchComponents(platform::ComponentRegistry& registry) {
    registry.Register<UIHelper>();
    registry.Register<WatchPlayer>();
    registry.Register<Parallax>();
    registry.Register<CameraConstantWidth>();
}
