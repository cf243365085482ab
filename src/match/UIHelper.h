#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

namespace platform {
class Label;
}  // namespace platform

// On the arena's main camera: counts the fight, pauses and resumes, and settles the
// fight once, as a win or a loss, then returns to the menu.
class UIHelper : public platform::Component {
private:
    bool pause = false;

public:
    platform::ObjectRef PanelPause;
    platform::ObjectRef PanelWin;
    platform::ObjectRef PanelLose;

private:
    int trophy = 0;
    int redCoin = 0;
    int coin = 0;

public:
    platform::Ref<platform::Label> cointext;
    platform::Ref<platform::Label> redCointext;
    platform::Ref<platform::Label> trophyWintext;
    platform::Ref<platform::Label> trophyLoseText;

private:
    int level = 0;
    // Set by the first Win or Lose: a fight has one outcome.
    bool settled = false;
    // The frame in which the game paused: its own press does not resume it.
    uint64_t pausedInFrame = 0;

public:
    static void Describe(platform::Schema<UIHelper>& s);

    void OnStart() override;
    void OnFixedStep() override;
    void OnFrame() override;

    void OnPause();
    void OffPause();
    void Lose();
    void Win();
    void OffDescriptionPanel();

    // The fight has had its outcome; later outcomes change nothing.
    bool Settled() const { return settled; }

private:
    void WatchAd();
    void LoadMenu();
};
