/*
 * Opens, fills and closes a panel that is found by name at start and shared between controls.
 * OnStart keeps the reference that the release, the Back action and Off work on, so it has to run
 * before any of them.
 */
#include "menu/DescriptionPanel.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"

void DescriptionPanel::OnStart() {
    platform::Engine& engine = GetEngine();
    panel = engine.FindByName("Panel");
    // The panel starts hidden once every description control has found it.
    Schedule("Off", 0.01);
    // The list moves down 1000 per level: level 1 at 7970.5, level 8 at 970.5.
    const int l = engine.GetPrefs().GetInt(profile::kLevel);
    // The shift is zero at level 2, where the list sits at 6970.5; level 1 gives -1000.
    const long long shift = l * 1000LL - 2000;
    engine.FindByName("Content")->SetPosition({0.0f, 6970.5f - static_cast<float>(shift), 0.0f});
}

void DescriptionPanel::OnFixedStep() {
    if (GetEngine().Service<platform::Input>().ActionDown("Back") && panel) Off();
}

void DescriptionPanel::OnPointerUp(const platform::PointerEvent&) {
    platform::Engine& engine = GetEngine();
    panel->SetActive(true);
    arena::PlayOwnClip(*panel);
    engine.FindByName("TextDesciption")
        ->RequireComponent<platform::Label>()
        .SetText(text[engine.GetPrefs().GetInt(profile::kLanguage)]);
}

void DescriptionPanel::Off() { panel->SetActive(false); }
