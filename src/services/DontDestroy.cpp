/*
 * Keeps one audio-manager object alive from scene to scene and passes achievement, score and
 * sign-in requests on to the platform's game services. The choice between keeping and destroying
 * is made once per copy, in OnStart. The other methods hold no state: each looks the service up
 * anew, and the ones that play a click do so before touching the service.
 */
#include "services/DontDestroy.h"

#include "fighters/Arena.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/gameservices/GameServices.h"

void DontDestroy::Describe(platform::Schema<DontDestroy>& s) {
    s.Operation("GetAchievement", &DontDestroy::GetAchievement)
        .Operation("GetLeaderboard", &DontDestroy::GetLeaderboard)
        .Operation("ShowAchievements", &DontDestroy::ShowAchievements)
        .Operation("ShowLeaderboard", &DontDestroy::ShowLeaderboard)
        .Operation("ExitGameServices", &DontDestroy::ExitGameServices);
}

void DontDestroy::OnStart() {
    // The count includes this object itself, so 1 means no other copy exists; with a kept one
    // present it is 2 and this copy goes.
    platform::Engine& engine = GetEngine();
    // A scene that brings its own copy finds the kept one already there.
    if (engine.CountTag("AudioManager") == 1) engine.Keep(GetObject());
    else engine.Destroy(GetObject());
    // Runs whichever branch was taken, so a copy about to be removed still mutes the music of this
    // scene.
    if (engine.SceneName() == "video2")
        engine.FindByName("BackgroundMusic")->RequireComponent<platform::AudioSource>().SetVolume(0);
}

void DontDestroy::GetAchievement(std::string id) {
    // Progress goes out as 100.0 in one call, with no partial steps, and no callback receives the
    // outcome.
    GetEngine().Service<platform::GameServices>().ReportProgress(id, 100.0, nullptr);
}

void DontDestroy::GetLeaderboard(int score, std::string id) {
    GetEngine().Service<platform::GameServices>().ReportScore(score, id, nullptr);
}

void DontDestroy::ShowAchievements() {
    arena::PlaySound(GetEngine(), "click");
    auto& services = GetEngine().Service<platform::GameServices>();
    // Signed out: this tap only starts the sign-in; the next one opens the screen.
    if (services.IsAuthenticated()) services.ShowAchievementsScreen();
    else services.Authenticate(nullptr);
}

void DontDestroy::ShowLeaderboard() {
    arena::PlaySound(GetEngine(), "click");
    auto& services = GetEngine().Service<platform::GameServices>();
    if (services.IsAuthenticated()) services.ShowLeaderboardScreen();
    else services.Authenticate(nullptr);
}

void DontDestroy::ExitGameServices() {
    arena::PlaySound(GetEngine(), "click");
    GetEngine().Service<platform::GameServices>().SignOut();
}
