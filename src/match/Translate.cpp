/*
 * Picks a label's caption by the language number in the preferences, first filling in that number
 * from the system language if none is saved.
 */
#include "match/Translate.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"

void Translate::OnWake() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    if (!prefs.Has(profile::kLanguage)) {
        // Any other system language stores nothing, which reads as English.
        const std::string system = engine.Service<platform::SystemServices>().SystemLanguage();
        // These numbers index translate, so their order must match the captions in the scene data:
        // "uk" stores 2 and shows the third caption.
        if (system == "en") prefs.SetInt(profile::kLanguage, 0);
        else if (system == "ru") prefs.SetInt(profile::kLanguage, 1);
        else if (system == "uk") prefs.SetInt(profile::kLanguage, 2);
    }
    GetObject().RequireComponent<platform::Label>().SetText(translate[prefs.GetInt(profile::kLanguage)]);
}
