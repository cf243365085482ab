/*
 * Builds three columns of text in one pass over a group's actions: label, keyboard binding and
 * gamepad binding. Bindings and language are read anew at every fill, so nothing has to be kept in
 * step with later changes.
 */
#include "match/BindingsText.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"

void BindingsText::Describe(platform::Schema<BindingsText>& s) {
    s.Field("group", &BindingsText::group)
        .Field("names", &BindingsText::names)
        .Field("keys", &BindingsText::keys)
        .Field("pad", &BindingsText::pad);
    s.Operation("Fill", &BindingsText::Fill);
}

// Only names is tested, so keys and pad must be linked whenever it is.
void BindingsText::OnActivated() {
    // The player may have rebound something since the panel last showed.
    if (names) Fill();
}

void BindingsText::Fill() {
    platform::Engine& engine = GetEngine();
    const platform::InputBindings& bindings = engine.Service<platform::Input>().Bindings();
    const int language = engine.GetPrefs().GetInt(profile::kLanguage);
    std::string n, k, p;
    // The separator is empty before the first action and a line break after it, so two actions
    // give two lines with no blank one at the end, and the columns stay aligned.
    const char* nl = "";
    for (const auto* a : bindings.InGroup(group)) {
        n += nl + platform::InputBindings::Label(*a, language);
        k += nl + platform::InputBindings::Describe(*a, platform::InputBindings::Device::Keyboard);
        p += nl + platform::InputBindings::Describe(*a, platform::InputBindings::Device::Gamepad);
        nl = "\n";
    }
    names->SetText(n);
    keys->SetText(k);
    pad->SetText(p);
}
