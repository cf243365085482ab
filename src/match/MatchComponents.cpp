/*
 * Hands eleven component classes to the engine's registry, one call per class. The function keeps
 * no state of its own.
 */
#include "match/MatchComponents.h"

#include "match/BindingsText.h"
#include "match/CameraConstantWidth.h"
#include "match/ControlAudio.h"
#include "match/LoadVideo.h"
#include "match/Parallax.h"
#include "match/SceneLoading.h"
#include "match/SceneMusic.h"
#include "match/TimeManeger.h"
#include "match/Translate.h"
#include "match/UIHelper.h"
#include "match/WatchPlayer.h"
#include "platform/engine/ComponentRegistry.h"

// A component class added to the match needs its own line here, because this function registers
// nothing beyond the classes it names.
void RegisterMatchComponents(platform::ComponentRegistry& registry) {
    registry.Register<UIHelper>();
    registry.Register<WatchPlayer>();
    registry.Register<Parallax>();
    registry.Register<CameraConstantWidth>();
    registry.Register<Translate>();
    registry.Register<ControlAudio>();
    registry.Register<LoadVideo>();
    registry.Register<SceneLoading>();
    registry.Register<TimeManeger>();
    registry.Register<SceneMusic>();
    registry.Register<BindingsText>();
}
