#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// In the menu: signs in to the game services at every menu start, and carries the
// exit panel's two buttons.
class StartGame : public platform::Component {
public:
    static void Describe(platform::Schema<StartGame>& s) {
        s.Operation("YesExitGame", &StartGame::YesExitGame).Operation("NotExitGame", &StartGame::NotExitGame);
    }

    void OnStart() override;
    void YesExitGame();
    void NotExitGame();
};
