/*
 * Shows one action's current bindings and passes a choice of the row on to the controls screen.
 * The bindings are read afresh from the input service on each fill, so the row holds no copy that
 * could go stale, and the screen fills it again after a change.
 */
#include "menu/ControlRow.h"

#include "menu/ControlsScreen.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"

void ControlRow::Describe(platform::Schema<ControlRow>& s) {
    s.Field("action", &ControlRow::action)
        .Field("nameLabel", &ControlRow::nameLabel)
        .Field("keysLabel", &ControlRow::keysLabel)
        .Field("padLabel", &ControlRow::padLabel);
    s.Operation("Fill", &ControlRow::Fill).Operation("Choose", &ControlRow::Choose);
}

void ControlRow::Fill() {
    platform::Engine& engine = GetEngine();
    const platform::InputBindings::Action* a = engine.Service<platform::Input>().Bindings().Find(action);
    // An action name the bindings don't know stops here, before a label is touched.
    if (!a) throw platform::Fault("no action \"" + action + "\" in the settings' input");
    nameLabel->SetText(platform::InputBindings::Label(*a, engine.GetPrefs().GetInt(profile::kLanguage)));
    keysLabel->SetText(platform::InputBindings::Describe(*a, platform::InputBindings::Device::Keyboard));
    padLabel->SetText(platform::InputBindings::Describe(*a, platform::InputBindings::Device::Gamepad));
}

void ControlRow::ShowWaiting(const std::string& text) {
    keysLabel->SetText(text);
    padLabel->SetText(text);
}

void ControlRow::Choose() { ControlsScreen::Of(GetEngine()).Choose(action); }
