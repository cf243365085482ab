#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// On the persistent audio-manager object (tagged "AudioManager"): keeps the first copy
// across scene loads, removes later ones, and carries every report to the game services.
class DontDestroy : public platform::Component {
public:
    static void Describe(platform::Schema<DontDestroy>& s);

    void OnStart() override;

    void GetAchievement(std::string id);
    void GetLeaderboard(int score, std::string id);
    void ShowAchievements();
    void ShowLeaderboard();
    void ExitGameServices();
};
