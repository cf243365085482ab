/*
 * Switches between the character, abilities and shop pages, and within the shop page between its
 * three lists, by activating one object and deactivating its siblings. A page change also
 * refreshes what may have gone stale while the page was hidden: balance labels come from the
 * preferences, and the ability or upgrade views are run again. The preview fighter's views are
 * called by name, while the upgrades belong to a component on this same object.
 */
#include "shop/TabsShop.h"

#include "fighters/Arena.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "profile/ProfileKeys.h"
#include "shop/BuyUpdate.h"
#include "shop/ShopLook.h"

namespace {

void Sound(platform::Engine& engine) { arena::PlaySound(engine, "swipeWeapon"); }

}  // namespace

void TabsShop::Describe(platform::Schema<TabsShop>& s) {
    s.Field("player", &TabsShop::player)
        .Field("TabsCharacter", &TabsShop::TabsCharacter)
        .Field("TabsAbilities", &TabsShop::TabsAbilities)
        .Field("ShopTabs", &TabsShop::ShopTabs)
        .Field("ScrollUpdate", &TabsShop::ScrollUpdate)
        .Field("ScrollCoin", &TabsShop::ScrollCoin)
        .Field("ScrollRedCoin", &TabsShop::ScrollRedCoin);
    s.Operation("OpenCharacter", &TabsShop::OpenCharacter)
        .Operation("OpenAbilities", &TabsShop::OpenAbilities)
        .Operation("OpenShopTabs", &TabsShop::OpenShopTabs)
        .Operation("OpenTabsUpdate", &TabsShop::OpenTabsUpdate)
        .Operation("OpenTabsCoin", &TabsShop::OpenTabsCoin)
        .Operation("OpenTabsRedCoin", &TabsShop::OpenTabsRedCoin);
}

void TabsShop::OnStart() { Sound(GetEngine()); }

void TabsShop::OpenCharacter() {
    platform::Engine& engine = GetEngine();
    Sound(engine);
    TabsCharacter->SetActive(true);
    // The shop page hides the fighter, so it is shown again before its Animator is given a pose.
    player->SetActive(true);
    Trigger("Idle");
    TabsAbilities->SetActive(false);
    ShopTabs->SetActive(false);
    arena::PlayClip(*engine.FindByName("TABS"), "Character");
    shop::ShowSaved(engine, "Coin", profile::kCoin);
}

void TabsShop::OpenAbilities() {
    platform::Engine& engine = GetEngine();
    Sound(engine);
    TabsAbilities->SetActive(true);
    player->SetActive(true);
    // Magic goes first because it reads the red coin balance again and Jerk colours its price
    // against that same copy. The order also decides the effect on the fighter: Jerk hides the
    // magic ones and leaves its own.
    RunPreviewView("Magic");
    RunPreviewView("Jerk");
    Trigger("Idle");
    TabsCharacter->SetActive(false);
    ShopTabs->SetActive(false);
    arena::PlayClip(*engine.FindByName("TABS"), "Abilities");
    shop::ShowSaved(engine, "RedCoin", profile::kRedCoin);
}

void TabsShop::OpenShopTabs() {
    platform::Engine& engine = GetEngine();
    ShopTabs->SetActive(true);
    player->SetActive(false);
    TabsCharacter->SetActive(false);
    TabsAbilities->SetActive(false);
    arena::PlayClip(*engine.FindByName("TABS"), "Shop");
    // This page shows both balances, under label names of its own, where the other pages each show
    // one.
    shop::ShowSaved(engine, "RedCoinShop", profile::kRedCoin);
    shop::ShowSaved(engine, "CoinShop", profile::kCoin);
    UpgradeViews();
}

void TabsShop::OpenTabsUpdate() {
    platform::Engine& engine = GetEngine();
    ScrollUpdate->SetActive(true);
    ScrollCoin->SetActive(false);
    ScrollRedCoin->SetActive(false);
    Sound(engine);
    arena::PlayClip(*engine.FindByName("*Tabs*"), "Update");
    // The upgrades are redrawn on each return to this list, not only when the page opens, so they
    // do not keep what they showed before the other lists were used.
    UpgradeViews();
}

void TabsShop::OpenTabsCoin() {
    platform::Engine& engine = GetEngine();
    ScrollUpdate->SetActive(false);
    ScrollCoin->SetActive(true);
    ScrollRedCoin->SetActive(false);
    Sound(engine);
    arena::PlayClip(*engine.FindByName("*Tabs*"), "Coins");
}

void TabsShop::OpenTabsRedCoin() {
    platform::Engine& engine = GetEngine();
    ScrollUpdate->SetActive(false);
    ScrollCoin->SetActive(false);
    ScrollRedCoin->SetActive(true);
    Sound(engine);
    arena::PlayClip(*engine.FindByName("*Tabs*"), "RedCoins");
}

void TabsShop::Trigger(const char* name) { player->RequireComponent<platform::Animator>().SetTrigger(name); }

// The preview's views are the workshop's own; they are reached by name through its schema.
void TabsShop::RunPreviewView(const char* view) {
    platform::Component* setting = player->FindComponent("SettingPlayer");
    // A fighter without the component ends in a Fault that names the object, before the pointer is
    // used below.
    if (!setting) throw platform::Fault("component SettingPlayer missing on object " + player->Name());
    GetEngine().CallOperation(*setting, view);
}

void TabsShop::UpgradeViews() {
    BuyUpdate& upgrades = GetObject().RequireComponent<BuyUpdate>();
    upgrades.DoubleDamage();
    upgrades.Vampirism();
    upgrades.RTS();
}
