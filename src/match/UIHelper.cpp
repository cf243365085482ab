#include "match/UIHelper.h"

#include <string>

#include "fighters/Arena.h"
#include "fighters/Enemy.h"
#include "fighters/PlayerController.h"
#include "platform/ads/Ads.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"
#include "profile/Saturating.h"
#include "services/DontDestroy.h"
#include "services/GameServiceIds.h"

namespace {

constexpr const char* kLossAdvert = "video";
// Asked for at every step, made once.
const std::string kPause = "Pause";

}  // namespace

void UIHelper::Describe(platform::Schema<UIHelper>& s) {
    s.Field("pause", &UIHelper::pause)
        .Field("PanelPause", &UIHelper::PanelPause)
        .Field("PanelWin", &UIHelper::PanelWin)
        .Field("PanelLose", &UIHelper::PanelLose)
        .Field("trophy", &UIHelper::trophy)
        .Field("redCoin", &UIHelper::redCoin)
        .Field("coin", &UIHelper::coin)
        .Field("cointext", &UIHelper::cointext)
        .Field("redCointext", &UIHelper::redCointext)
        .Field("trophyWintext", &UIHelper::trophyWintext)
        .Field("trophyLoseText", &UIHelper::trophyLoseText)
        .Field("level", &UIHelper::level);
    s.Property("settled", &UIHelper::Settled);
    s.Operation("OnPause", &UIHelper::OnPause)
        .Operation("OffPause", &UIHelper::OffPause)
        .Operation("Lose", &UIHelper::Lose)
        .Operation("Win", &UIHelper::Win)
        .Operation("WatchAd", &UIHelper::WatchAd)
        .Operation("LoadMenu", &UIHelper::LoadMenu)
        .Operation("OffDescriptionPanel", &UIHelper::OffDescriptionPanel);
}

void UIHelper::OnStart() {
    platform::Engine& engine = GetEngine();
    auto& ads = engine.Service<platform::Ads>();
    if (ads.IsSupported()) ads.Initialise(AdsGameId(engine), false);
    platform::Prefs& prefs = engine.GetPrefs();
    trophy = prefs.GetInt(profile::kTrophy);
    redCoin = prefs.GetInt(profile::kRedCoin);
    coin = prefs.GetInt(profile::kCoin);
    level = prefs.GetInt(profile::kLevel);
    profile::AddToStored(prefs, profile::kCountFight, 1);
}

void UIHelper::OnFixedStep() {
    // The pause action (Escape, P, Start) pauses here. While paused no step runs, so the
    // same action resumes from OnFrame.
    if (pause || GetEngine().Service<platform::Input>().ActionDown(kPause)) OnPause();
    else OffPause();
}

void UIHelper::OnFrame() {
    platform::Engine& engine = GetEngine();
    platform::Input& input = engine.Service<platform::Input>();
    if (!pause) {
        // A fight left behind another window or minimised waits for the player.
        if (input.WentToBackground() && !settled) OnPause();
        return;
    }
    // Not the press that paused in this frame's step.
    if (pausedInFrame != engine.FrameCount() && input.ActionDown(kPause)) OffPause();
}

void UIHelper::OnPause() {
    if (!pause) pausedInFrame = GetEngine().FrameCount();
    pause = true;
    GetEngine().SetTimeScale(0);
    PanelPause->SetActive(true);
}

void UIHelper::OffPause() {
    pause = false;
    GetEngine().SetTimeScale(1);
    PanelPause->SetActive(false);
}

void UIHelper::Lose() {
    if (settled) return;
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    // The loss's keys reach the profile together: a kill between two never leaves half.
    platform::PrefsBatch batch(prefs);

    // An outcome that cannot even find the other fighter changes nothing and so does not
    // settle the fight: the other outcome, due later, still ends it.
    platform::ObjectRef enemy = engine.FindByName("Enemy");
    Enemy& enemyFighter = enemy->RequireComponent<Enemy>();
    settled = true;
    enemyFighter.SetEnabled(false);
    enemy->RequireComponent<platform::Rigidbody2D>().SetGravityScale(0);
    engine.FindByName("Joystick")->SetActive(false);

    const int32_t loss = profile::SaturatingMul(engine.Rand().Range(2, 4), level);
    // A loss never takes the count to 0 or below; one that would takes nothing.
    if (profile::SaturatingSub(trophy, loss) >= 1) {
        trophy = profile::SaturatingSub(trophy, loss);
        trophyLoseText->SetText("-" + std::to_string(loss));
    }
    arena::PlayClip(arena::MainCamera(engine), "WinCamera");
    PanelLose->SetActive(true);
    prefs.SetInt(profile::kTrophy, trophy);

    profile::AddToStored(prefs, profile::kCountLose, 1);
    if (prefs.GetInt(profile::kCountLose) >= 5) WatchAd();
    Schedule("LoadMenu", 3.0);
}

void UIHelper::WatchAd() {
    auto& ads = GetEngine().Service<platform::Ads>();
    // Not ready: the counter keeps growing and the next loss tries again.
    if (!ads.IsReady(kLossAdvert)) return;
    GetEngine().GetPrefs().SetInt(profile::kCountLose, 0);
    ads.Show(kLossAdvert, nullptr);
}

void UIHelper::Win() {
    if (settled) return;
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    // The win's keys reach the profile together: a kill between two never leaves half.
    platform::PrefsBatch batch(prefs);

    // A player already fallen to a hit is hidden: this win changes nothing, and the loss
    // that follows settles the fight.
    platform::ObjectRef player = engine.FindByName("Player");
    PlayerController& playerFighter = player->RequireComponent<PlayerController>();
    settled = true;
    playerFighter.SetEnabled(false);
    player->RequireComponent<platform::Rigidbody2D>().SetGravityScale(0);
    engine.FindByName("Joystick")->SetActive(false);

    // The score is the count before this win's award.
    engine.FindWithTag("AudioManager")
        ->RequireComponent<DontDestroy>()
        .GetLeaderboard(prefs.GetInt(profile::kTrophy),
                        GameServiceIds::Get(engine, GameServiceIds::leaderboard_best_fighters));
    arena::PlaySound(engine, "win");
    profile::AddToStored(prefs, profile::kCountWin, 1);

    const int32_t redCoins = profile::SaturatingMul(engine.Rand().Range(1, 2), level);
    const int32_t coins = profile::SaturatingMul(engine.Rand().Range(5, 9), level);
    const int32_t trophies = profile::SaturatingMul(engine.Rand().Range(5, 11), level);
    cointext->SetText("+" + std::to_string(coins));
    redCointext->SetText("+" + std::to_string(redCoins));
    trophyWintext->SetText("+" + std::to_string(trophies));
    arena::PlayClip(arena::MainCamera(engine), "WinCamera");

    prefs.SetInt(profile::kRedCoin, profile::SaturatingAdd(redCoin, redCoins));
    prefs.SetInt(profile::kCoin, profile::SaturatingAdd(coin, coins));
    prefs.SetInt(profile::kTrophy, profile::SaturatingAdd(trophy, trophies));
    PanelWin->SetActive(true);
    Schedule("LoadMenu", 3.0);
}

void UIHelper::LoadMenu() { GetEngine().LoadScene("menu"); }

void UIHelper::OffDescriptionPanel() { GetEngine().FindByName("Panel")->SetActive(false); }
