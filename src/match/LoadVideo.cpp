#include "match/LoadVideo.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/video/VideoPlayer.h"
#include "profile/ProfileKeys.h"
#include "services/GameServiceIds.h"

namespace {

// The film speaks the language the player chose, not only the system's.
void SpeakSavedLanguage(platform::Object& object, platform::Prefs& prefs) {
    auto* player = object.GetComponent<platform::VideoPlayer>();
    if (!player || !player->language.empty() || !prefs.Has(profile::kLanguage)) return;
    static constexpr const char* kCodes[] = {"en", "ru", "uk"};
    const int language = prefs.GetInt(profile::kLanguage);
    if (language >= 0 && language < 3) player->language = kCodes[language];
}

}  // namespace

void LoadVideo::OnWake() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    SpeakSavedLanguage(GetObject(), prefs);
    if (king) {
        // Without the audio manager there is no report and so no timer either.
        arena::ReportAchievement(engine, GameServiceIds::achievement_tournament_brannock);
        Schedule("Skip", kClosingSeconds);
    } else if (prefs.Has(profile::kTrophy)) {
        engine.LoadScene("menu");  // a fight has ended before: no film
    } else {
        Schedule("Skip", kOpeningSeconds);
    }
}

void LoadVideo::Skip() { GetEngine().LoadScene("menu"); }
