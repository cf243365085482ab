/*
 * Brings the game services up in order, activating them before asking for sign-in, and lets the
 * exit panel either quit the game or hide itself.
 */
#include "services/StartGame.h"

#include "platform/engine/Engine.h"
#include "platform/gameservices/GameServices.h"

void StartGame::OnStart() {
    auto& services = GetEngine().Service<platform::GameServices>();
    services.Initialise();
    services.EnableDebugLog(true);
    services.Activate();
    services.Authenticate(nullptr);  // the menu does not wait for it
}

void StartGame::YesExitGame() { GetEngine().Quit(); }

void StartGame::NotExitGame() { GetEngine().FindByName("ExitPanel")->SetActive(false); }
