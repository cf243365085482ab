/*
 * Looks a sound name up among the names in the engine's loaded content.
 */
#include "match/SoundName.h"

#include "platform/engine/Engine.h"

bool KnownSound(platform::Engine& engine, const std::string& name) {
    return engine.GetContent().SoundNames().count(name) > 0;
}
