/*
 * Looks up service identifiers in the settings and throws a Fault when one cannot be had, so
 * callers never receive a substitute value.
 */
#include "services/GameServiceIds.h"

#include "platform/engine/Engine.h"

std::string GameServiceIds::Get(platform::Engine& engine, const char* constant) {
    const platform::Json& s = engine.GetContent().Settings();
    // Each level is tested before it is indexed; a missing section, a missing constant and a value
    // that is not text all end in the same Fault.
    if (s.contains("gameServices") && s["gameServices"].contains("ids")) {
        const platform::Json& ids = s["gameServices"]["ids"];
        if (ids.contains(constant) && ids[constant].is_string()) return ids[constant].get<std::string>();
    }
    throw platform::Fault(std::string("game-service identifier ") + constant + " is not in the settings");
}

std::string AdsGameId(platform::Engine& engine) {
    const platform::Json& s = engine.GetContent().Settings();
    if (s.contains("ads") && s["ads"].contains("gameId") && s["ads"]["gameId"].is_string())
        return s["ads"]["gameId"].get<std::string>();
    throw platform::Fault("the advertising game identifier (ads / gameId) is not in the settings");
}
