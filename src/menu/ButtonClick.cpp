/*
 * Drives the menu through one component placed on many objects, whose name and bound fields decide
 * what each does. OnStart loads the profile into the fields and labels, then works out the arena
 * level from the trophies. Pointer releases and the back key lead to the methods that open and
 * close panels, flip switches or load scenes. Changes go to the preferences, and closing the
 * settings or saving the admin entries reloads the scene so that OnStart shows them.
 */
#include "menu/ButtonClick.h"

#include "fighters/Arena.h"
#include "menu/MenuSettings.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/SystemServices.h"
#include "platform/system/TextForms.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "profile/ProfileKeys.h"
#include "services/DontDestroy.h"

namespace {

// Numbers the player reads are written in the device's culture, as everywhere else.
std::string General(platform::Engine& engine, float v) {
    return platform::FormatGeneral(v, engine.Service<platform::SystemServices>().GetCulture());
}

// What an admin entry holds as a whole number; anything else ends the save there.
int32_t WholeNumberIn(platform::Engine& engine, const char* field) {
    const std::string text = engine.FindByName(field)->RequireComponent<platform::InputField>().GetText();
    std::optional<int32_t> value = platform::ParseInt(text);
    // The exception leaves CloseAdmin before the value could be stored, and the message names the
    // entry at fault.
    if (!value) throw platform::Fault(std::string(field) + " does not hold a whole number: \"" + text + "\"");
    return *value;
}

}  // namespace

void ButtonClick::Describe(platform::Schema<ButtonClick>& s) {
    s.Field("scene", &ButtonClick::scene)
        .Field("hide", &ButtonClick::hide)
        .Field("nick", &ButtonClick::nick)
        .Field("trophy", &ButtonClick::trophy)
        .Field("redCoin", &ButtonClick::redCoin)
        .Field("coin", &ButtonClick::coin)
        .Field("PanelAdmin", &ButtonClick::PanelAdmin)
        .Field("ExitPanel", &ButtonClick::ExitPanel)
        .Field("TextName", &ButtonClick::TextName)
        .Field("TextNameStart", &ButtonClick::TextNameStart)
        .Field("redCointext", &ButtonClick::redCointext)
        .Field("cointext", &ButtonClick::cointext)
        .Field("trophyText", &ButtonClick::trophyText)
        .Field("PanelSetting", &ButtonClick::PanelSetting)
        .Field("LevelProgress", &ButtonClick::LevelProgress)
        .Field("LevelIndex", &ButtonClick::LevelIndex)
        .Field("trophyMinLevel", &ButtonClick::trophyMinLevel)
        .Field("trophyMaxLevel", &ButtonClick::trophyMaxLevel)
        .Field("ArenaText", &ButtonClick::ArenaText)
        .Field("ImageMap", &ButtonClick::ImageMap)
        .Field("map", &ButtonClick::map)
        .Field("level", &ButtonClick::level)
        .Field("adminIndex", &ButtonClick::adminIndex)
        .Field("LevelText", &ButtonClick::LevelText)
        .Field("levelProgress", &ButtonClick::levelProgress)
        .Field("countwin", &ButtonClick::countwin)
        .Field("countlosers", &ButtonClick::countlosers)
        .Field("countfight", &ButtonClick::countfight)
        .Field("time", &ButtonClick::time)
        .Field("TextProgress", &ButtonClick::TextProgress)
        .Field("PanelStatistics", &ButtonClick::PanelStatistics)
        .Field("Placeholder", &ButtonClick::Placeholder)
        .Field("menuImage", &ButtonClick::menuImage)
        .Field("idAchievement", &ButtonClick::idAchievement);
    // Schedule finds a method by its name, so "LoadArena", "Close" and "OffPanelStatistics" must
    // stay spelled as they are in the Schedule calls below.
    s.Operation("OpenPanelStatistics", &ButtonClick::OpenPanelStatistics)
        .Operation("ClosePanelStatistics", &ButtonClick::ClosePanelStatistics)
        .Operation("OpenSetting", &ButtonClick::OpenSetting)
        .Operation("CloseSetting", &ButtonClick::CloseSetting)
        .Operation("OpenAdmin", &ButtonClick::OpenAdmin)
        .Operation("CloseAdmin", &ButtonClick::CloseAdmin)
        .Operation("YouTube", &ButtonClick::YouTube)
        .Operation("Instagram", &ButtonClick::Instagram)
        .Operation("PrivatePolitical", &ButtonClick::PrivatePolitical)
        .Operation("OffPanelStatistics", &ButtonClick::OffPanelStatistics)
        .Operation("LoadArena", &ButtonClick::LoadArena)
        .Operation("Close", &ButtonClick::Close);
}

// ---- start-up ----

void ButtonClick::OnStart() {
    platform::Engine& engine = GetEngine();
    // Bound fields select the work. ShowProfile must run first because it loads the trophy count
    // that WorkOutLevel reads.
    if (cointext) ShowProfile();
    if (LevelProgress) WorkOutLevel();
    // A pause carried over from the arena ends here.
    engine.SetTimeScale(1);
    platform::Prefs& prefs = engine.GetPrefs();
    const std::string& name = GetObject().Name();
    // Any text other than "no" counts as on, the same test that Switch makes.
    if (name == "ToggleSound")
        GetObject().RequireComponent<platform::Toggle>().SetOn(prefs.GetText(profile::kSound) != "no");
    if (name == "ToggleMusic")
        GetObject().RequireComponent<platform::Toggle>().SetOn(prefs.GetText(profile::kMusic) != "no");
}

void ButtonClick::ShowProfile() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    trophy = static_cast<float>(prefs.GetInt(profile::kTrophy));
    redCoin = prefs.GetInt(profile::kRedCoin);
    // Tests for the key and not for a zero amount, so a player who has spent everything stays at 0
    // and does not get the starting purse again.
    if (prefs.Has(profile::kCoin)) {
        coin = prefs.GetInt(profile::kCoin);
    } else {
        // First run: the starting purse.
        prefs.SetInt(profile::kCoin, 50);
        coin = 50;
    }
    cointext->SetText(std::to_string(coin));
    redCointext->SetText(std::to_string(redCoin));
    if (trophyText) trophyText->SetText(General(engine, trophy));
    if (TextNameStart) {
        if (prefs.Has(profile::kNick)) {
            nick = prefs.GetText(profile::kNick);
            TextNameStart->SetText(nick);
        } else {
            TextNameStart->SetText("Vesk");  // shown, never stored
        }
    }
}

void ButtonClick::WorkOutLevel() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    const float t = trophy;
    // A profile with no saved level counts as level 1.
    const int saved = prefs.Has(profile::kLevel) ? prefs.GetInt(profile::kLevel) : 1;
    if (t < kTopLevelTrophies) {
        // One step per menu start at most; the bounds are strict and level 1 never drops.
        const long long i = saved - 1LL;
        // Levels count from 1 and the arrays from 0. At saved level 3, i is 2: fewer trophies than
        // trophyMinLevel[2] gives level 2, more than trophyMaxLevel[2] gives level 4, and a count
        // equal to either limit stays at 3.
        int l = saved;
        if (saved != 1 && t < static_cast<float>(trophyMinLevel[i])) {
            l = saved - 1;
        } else if (t > trophyMaxLevel[i]) {
            l = saved + 1;
            // Level 1 has no achievement, so the ids start at level 2: rising from 1 to 2 asks for
            // idAchievement[0]. A drop followed by a new rise asks for the same id again.
            engine.FindWithTag("AudioManager")->RequireComponent<DontDestroy>().GetAchievement(idAchievement[l - 2]);
        }
        // Kept in the field as well, because LoadArena and the statistics panel read it from
        // there.
        level = l;
        prefs.SetInt(profile::kLevel, l);
        LevelIndex->SetText(std::to_string(l));
        // Adds the number to the caption already on the label, so a second call without a scene
        // reload would add it twice.
        ArenaText->SetText(ArenaText->GetText() + " " + std::to_string(l));
        ImageMap->SetSprite(map[l - 1]);
        const float lo = static_cast<float>(trophyMinLevel[l - 1]);
        const float hi = trophyMaxLevel[l - 1];
        // Uses the band of the new level, whose two limits must differ. In a band from 100 to 300,
        // 150 trophies give 50 / 200 = 0.25, shown as 25%, while 50 trophies give -25%.
        const float ratio = (t - lo) / (hi - lo);
        LevelProgress->SetFill(ratio);
        // Not clamped: far below the band the text goes negative while the bar is empty.
        TextProgress->SetText(General(engine, ratio * 100) + "%");
    } else {
        // The one-step rule does not apply here: a saved level of 5 goes straight to 8 once the
        // trophies reach kTopLevelTrophies.
        level = 8;
        prefs.SetInt(profile::kLevel, 8);
        LevelIndex->SetText("8");
        ArenaText->SetText("Arena 8");
        ImageMap->SetSprite(map[7]);
        LevelProgress->SetFill(1);
        LevelProgress->SetColor({1, 0, 0, 1});
    }
}

// ---- back key ----

void ButtonClick::OnFrame() {
    // Many menu objects carry this component, so only the one named "arena" answers the back key;
    // otherwise one press would be handled several times.
    if (GetObject().Name() != "arena") return;
    platform::Engine& engine = GetEngine();
    if (!engine.Service<platform::Input>().ActionDown("Back")) return;
    // Finding a panel by name is taken to mean that it is shown. The close methods work on this
    // object's own fields, so the "arena" object needs its settings and statistics fields bound
    // too.
    if (engine.FindByName("PanelSetting")) CloseSetting();
    if (engine.FindByName("PanelStatistics")) ClosePanelStatistics();
    if (engine.FindByName("PanelAdmin")) CloseAdmin();
    // A panel closing above is still shown now (it hides later), so one press closes
    // one panel and raises nothing.
    // The shop screen closes itself on the back key (a preview film first).
    const bool anyOpen = engine.FindByName("ExitPanel") || engine.FindByName("PanelSetting") ||
                         engine.FindByName("PanelStatistics") || engine.FindByName("PanelAdmin") ||
                         engine.FindByName("ShopScreen");
    if (!anyOpen) {
        ExitPanel->SetActive(true);
        // Without this return, the lookup below could find the exit panel just raised and quit on
        // the same press. Quitting takes a second press while that panel is up.
        return;
    }
    if (engine.FindByName("ExitPanel")) engine.Quit();
}

// ---- release dispatcher ----

void ButtonClick::OnPointerUp(const platform::PointerEvent&) {
    platform::Engine& engine = GetEngine();
    // The checks below are independent, so one release can match more than one of them, such as a
    // named case together with the scene flag.
    const std::string& name = GetObject().Name();
    arena::PlaySound(engine, "click");
    if (name == "arena") {
        arena::PlayOwnClip(GetObject());
        arena::PlaySound(engine, "sword");
        // The 1.7 second delay leaves the clip and the sword sound time to play before the scene
        // changes.
        Schedule("LoadArena", 1.7);
    }
    if (name == "admin") {
        ++adminIndex;
        // Equality gives one chance. From 0 with a tap count of 5, the fifth tap calls OpenAdmin,
        // which raises the index to 6, so later taps no longer match.
        if (adminIndex == menu::AdminTapCount(engine)) OpenAdmin();
    }
    if (name == "ToggleSound") Switch(profile::kSound);
    if (name == "ToggleMusic") Switch(profile::kMusic);
    // The object's own name doubles as the name of the scene to load.
    if (scene) engine.LoadScene(name);
    if (name == "SwipePanel") {
        arena::PlaySound(engine, "swipeWeapon");
        // hide holds the panel's present side, so the clip is chosen before the flag flips and the
        // next release plays the opposite one.
        arena::PlayClip(*engine.FindByName("BackPanel"), hide ? "up" : "down");
        hide = !hide;
    }
}

void ButtonClick::Switch(const char* key) {
    platform::Prefs& prefs = GetEngine().GetPrefs();
    auto& toggle = GetObject().RequireComponent<platform::Toggle>();
    // The switch flips itself once the tap completes, so it ends up showing the new setting.
    if (prefs.GetText(key) != "no") {
        // Puts the toggle in its old state first. With sound on, it is set to on, "no" is stored,
        // and the toggle's own flip then leaves it showing off.
        toggle.SetOn(true);
        prefs.SetText(key, "no");
    } else {
        toggle.SetOn(false);
        prefs.SetText(key, "yes");
    }
}

// Level 3 loads "arena3", so each level that can be reached needs a scene named this way.
void ButtonClick::LoadArena() { GetEngine().LoadScene("arena" + std::to_string(level)); }

// ---- settings ----

void ButtonClick::OpenSetting() {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "swipeWeapon");
    // Shown before the dropdown is looked up, since OnFrame relies on hidden objects not being
    // found by name.
    PanelSetting->SetActive(true);
    engine.FindByName("Dropdown")->RequireComponent<platform::Dropdown>().SetValue(
        engine.GetPrefs().GetInt(profile::kLanguage));
    // nick is filled from the profile only when a name is saved, so the default name shown in the
    // menu does not appear here.
    Placeholder->RequireComponent<platform::Label>().SetText(nick);
}

void ButtonClick::CloseSetting() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    arena::PlaySound(engine, "swipeWeapon");
    arena::PlayClip(*engine.FindByName("DesciptionPanel"), "HideSettingPanel");
    // An empty entry keeps the saved name.
    if (!TextName->GetText().empty())
        prefs.SetText(profile::kNick, engine.FindByName("InputFieldName")->RequireComponent<platform::InputField>().GetText());
    TextNameStart->SetText(prefs.GetText(profile::kNick));
    // Labels read the language when they wake, so the new choice becomes visible only with the
    // reload in Close.
    prefs.SetInt(profile::kLanguage, engine.FindByName("Dropdown")->RequireComponent<platform::Dropdown>().Value());
    // Waits 0.35 seconds for the hiding clip. Everything must be stored before then, because the
    // reload rebuilds the menu from the preferences.
    Schedule("Close", 0.35);
}

void ButtonClick::Close() {
    PanelSetting->SetActive(false);
    // Every label, the language and the name are drawn again from the profile.
    GetEngine().ReloadScene();
}

// ---- statistics ----

void ButtonClick::OpenPanelStatistics() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    PanelStatistics->SetActive(true);
    arena::PlaySound(engine, "swipeWeapon");
    LevelText->SetText(std::to_string(level));
    // Uses the same limit as WorkOutLevel. At level 2 with 150 trophies and an upper limit of 300
    // the text is "150/300"; at the top level there is no next limit to show.
    if (trophy < kTopLevelTrophies)
        levelProgress->SetText(General(engine, trophy) + "/" + General(engine, trophyMaxLevel[level - 1]));
    else
        levelProgress->SetText("Max");
    const int wins = prefs.GetInt(profile::kCountWin);
    const int fights = prefs.GetInt(profile::kCountFight);
    countwin->SetText(std::to_string(wins));
    // Ten fights with six wins show 4. The stored loss counter cannot serve here, because UIHelper
    // sets it back to 0 when it shows an advert. Fights are counted when the arena starts, so one
    // left unfinished also counts as lost. The wider type keeps the subtraction from overflowing.
    countlosers->SetText(std::to_string(static_cast<long long>(fights) - wins));
    countfight->SetText(std::to_string(fights));
    time->SetText("0");
}

void ButtonClick::ClosePanelStatistics() {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "swipeWeapon");
    arena::PlayClip(*engine.FindByName("DesciptionStatistics"), "PanelStatisticsLeft");
    // The panel stays active for this second so that its clip can be seen; OffPanelStatistics then
    // hides it.
    Schedule("OffPanelStatistics", 1.0);
}

void ButtonClick::OffPanelStatistics() {
    arena::PlaySound(GetEngine(), "swipeWeapon");
    PanelStatistics->SetActive(false);
}

// ---- admin ----

void ButtonClick::OpenAdmin() {
    platform::Engine& engine = GetEngine();
    // Counts this call on top of the taps counted in OnPointerUp, so the threshold is compared
    // with an index one higher than the tap that led here.
    ++adminIndex;
    if (adminIndex <= menu::AdminOpenThreshold(engine)) return;
    arena::PlaySound(engine, "swipeWeapon");
    PanelAdmin->SetActive(true);
    arena::PlayClip(*engine.FindByName("DesciptionPanelAdmin"), "FindSettingPanel");
}

void ButtonClick::CloseAdmin() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    arena::PlaySound(engine, "swipeWeapon");
    // Each entry is stored as soon as it reads; a bad one ends the save there, unreloaded.
    prefs.SetInt(profile::kTrophy, WholeNumberIn(engine, "InputFieldTrophy"));
    // Reached only if the trophies could be read. With entries "12", "x" and "5", the 12 is
    // stored, the red coins throw, and both coin counts keep their old values.
    prefs.SetInt(profile::kRedCoin, WholeNumberIn(engine, "InputFieldRedCoin"));
    prefs.SetInt(profile::kCoin, WholeNumberIn(engine, "InputFieldCoin"));
    // Runs OnStart again with the new numbers. Below the top limit, the level still moves by at
    // most one step per reload, even after a large change in trophies.
    engine.ReloadScene();
}

// ---- links ----

void ButtonClick::YouTube() { menu::OpenSettingLink(GetEngine(), "youtube"); }

void ButtonClick::Instagram() { menu::OpenSettingLink(GetEngine(), "instagram"); }

// The operation's name and the link's key are separate strings, so renaming the method would not
// change which link is asked for.
void ButtonClick::PrivatePolitical() { menu::OpenSettingLink(GetEngine(), "privacy"); }
