/*
 * Runs an overlay whose start flag in the preferences decides whether it shows. While the flag is
 * 0, OnStart sets the picture and hands over to a repeating call of ProgressImage. The bar's own
 * fill is the only progress counter, and the tick that fills it sets the flag, hides the object
 * and stops the repetition.
 */
#include "match/SceneLoading.h"

#include <algorithm>

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/TextForms.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"

void SceneLoading::Describe(platform::Schema<SceneLoading>& s) {
    s.Field("bg", &SceneLoading::bg)
        .Field("sceneId", &SceneLoading::sceneId)
        .Field("loadingImg", &SceneLoading::loadingImg)
        .Field("progressText", &SceneLoading::progressText);
    // OnStart schedules this name and ProgressImage cancels it, so the three strings must stay
    // equal.
    s.Operation("ProgressImage", &SceneLoading::ProgressImage);
}

void SceneLoading::OnStart() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    if (prefs.GetInt(profile::kStart) != 0) {
        GetObject().SetActive(false);
        return;
    }
    // The saved language number is the index, so bg needs a picture for each language number that
    // can be stored.
    GetObject().RequireComponent<platform::Image>().SetSprite(bg[prefs.GetInt(profile::kLanguage)]);
    arena::PlaySound(engine, "load");
    // ProgressImage adds to the fill it finds, so the bar must start empty.
    loadingImg->SetFill(0);
    progressText->SetText("");
    ScheduleRepeating("ProgressImage", 0, 0.1);
}

void SceneLoading::ProgressImage() {
    // The float sum of tenths passes 1 at the tenth step and is held at exactly 1.
    const float fill = std::min(loadingImg->GetFill() + 0.1f, 1.0f);
    loadingImg->SetFill(fill);
    progressText->SetText(platform::FormatWhole(fill * 100) + "%");
    if (fill >= 1) {
        // Set only once the bar is full, so a run that ends at 60% leaves the flag at 0.
        GetEngine().GetPrefs().SetInt(profile::kStart, 1);
        GetObject().SetActive(false);
        CancelScheduled("ProgressImage");
    }
}
