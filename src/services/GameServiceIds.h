#pragma once
#include <string>

namespace platform {
class Engine;
}

// The game-service identifiers, by constant name. Their values are issued by the
// service for this game and kept in content/settings.json ("gameServices" / "ids").
class GameServiceIds {
public:
    static constexpr const char* leaderboard_best_fighters = "leaderboard_best_fighters";
    static constexpr const char* achievement_first_blood = "achievement_first_blood";
    static constexpr const char* achievement_to_drown = "achievement_to_drown";
    static constexpr const char* achievement_tournament_brannock = "achievement_tournament_brannock";
    static constexpr const char* achievement_first_defeat = "achievement_first_defeat";
    static constexpr const char* achievement_help = "achievement_help";

    // The identifier behind a constant; a constant missing from the settings is a Fault.
    static std::string Get(platform::Engine& engine, const char* constant);
};

// The advertising service's identifier for this game (settings "ads" / "gameId"); a Fault
// when it is missing.
std::string AdsGameId(platform::Engine& engine);
