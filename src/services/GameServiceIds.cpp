#include "services/GameServiceIds.h"

#include "platform/engine/Engine.h"

std::string GameServiceIds::Get(platform::Engine& engine, const char* constant) {
    const platform::Json& s = engine.GetContent().Settings();
    if (s.contains("gameServices") && s["gameServices"].contains("ids")) {
        const platform::Json& ids = s["gameServices"]["ids"];
        if (ids.contains(constant) && ids[constant].is_string()) return ids[constant].get<std::string>();
    }
    throw platform::Fault(std::string("game-service identifier ") + constant + " is not in the settings");
}
