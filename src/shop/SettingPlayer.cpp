/*
 * Every kind of item goes through one table row, built by Row, that refers back to the component's
 * own browsed index, selected index, prices and label, so browsing, labelling, buying and
 * selecting share a single path. OnStart loads the balances and the saved indices, then draws each
 * kind. After that a button operation either moves one index through Browse and redraws that kind,
 * or enters Buy, which selects an owned item or charges for a new one. The browsed index may
 * wander freely; the selected one changes after start only in Selected, which also saves it.
 */
#include "shop/SettingPlayer.h"

#include "fighters/Arena.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/system/SystemServices.h"
#include "platform/system/TextForms.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"
#include "platform/video/VideoPlayer.h"
#include "profile/ProfileKeys.h"
#include "profile/Saturating.h"
#include "shop/ShopLook.h"

namespace {

using shop::kGreen;
using shop::kRed;
using shop::kYellow;

// Browsing keeps each index in its kind's range; going down from 0 lands on the wrap
// target, which for skins and shields is one short of the top.
int Next(int i, int top) { return i >= top ? 0 : i + 1; }
// With wrap 3, index 0 goes to 3 and index 2 goes to 1. An index above wrap is simply lowered by
// one, so 4 goes to 3.
int Previous(int i, int wrap) { return i <= 0 ? wrap : i - 1; }

}  // namespace

void SettingPlayer::Describe(platform::Schema<SettingPlayer>& s) {
    s.Field("index", &SettingPlayer::index)
        .Field("weaponIndex", &SettingPlayer::weaponIndex)
        .Field("shieldIndex", &SettingPlayer::shieldIndex)
        .Field("magicIndex", &SettingPlayer::magicIndex)
        .Field("jerkIndex", &SettingPlayer::jerkIndex)
        .Field("speed", &SettingPlayer::speed)
        .Field("reboot", &SettingPlayer::reboot)
        .Field("health", &SettingPlayer::health)
        .Field("damage", &SettingPlayer::damage)
        .Field("attackRange", &SettingPlayer::attackRange)
        .Field("defence", &SettingPlayer::defence)
        .Field("mHealth", &SettingPlayer::mHealth)
        .Field("mSpeed", &SettingPlayer::mSpeed)
        .Field("mDamage", &SettingPlayer::mDamage)
        .Field("mCount", &SettingPlayer::mCount)
        .Field("mDuration", &SettingPlayer::mDuration)
        .Field("jDamage", &SettingPlayer::jDamage)
        .Field("jFreeze", &SettingPlayer::jFreeze)
        .Field("jPoison", &SettingPlayer::jPoison)
        .Field("jDuration", &SettingPlayer::jDuration)
        .Field("mVideoClip", &SettingPlayer::mVideoClip)
        .Field("jVideoClip", &SettingPlayer::jVideoClip)
        .Field("MagicObject", &SettingPlayer::MagicObject)
        .Field("JerkObject", &SettingPlayer::JerkObject)
        .Field("mHealthText", &SettingPlayer::mHealthText)
        .Field("mSpeedText", &SettingPlayer::mSpeedText)
        .Field("mDamageText", &SettingPlayer::mDamageText)
        .Field("mCountText", &SettingPlayer::mCountText)
        .Field("mDurationText", &SettingPlayer::mDurationText)
        .Field("jDamageText", &SettingPlayer::jDamageText)
        .Field("jFreezeText", &SettingPlayer::jFreezeText)
        .Field("jPoisonText", &SettingPlayer::jPoisonText)
        .Field("jDurationText", &SettingPlayer::jDurationText)
        .Field("videoPlayer", &SettingPlayer::videoPlayer)
        .Field("weaponRightHandTransform", &SettingPlayer::weaponRightHandTransform)
        .Field("bodySprite", &SettingPlayer::bodySprite)
        .Field("handSprite", &SettingPlayer::handSprite)
        .Field("weaponLeftHandSprite", &SettingPlayer::weaponLeftHandSprite)
        .Field("weaponRightHandSprite", &SettingPlayer::weaponRightHandSprite)
        .Field("leftFootSprite", &SettingPlayer::leftFootSprite)
        .Field("rightFootSprite", &SettingPlayer::rightFootSprite)
        .Field("body", &SettingPlayer::body)
        .Field("leftHand", &SettingPlayer::leftHand)
        .Field("rightHand", &SettingPlayer::rightHand)
        .Field("weaponLeftHand", &SettingPlayer::weaponLeftHand)
        .Field("weaponRightHand", &SettingPlayer::weaponRightHand)
        .Field("leftFoot", &SettingPlayer::leftFoot)
        .Field("rightFoot", &SettingPlayer::rightFoot)
        .Field("anim", &SettingPlayer::anim)
        .Field("speedText", &SettingPlayer::speedText)
        .Field("healthText", &SettingPlayer::healthText)
        .Field("damageText", &SettingPlayer::damageText)
        .Field("rebootText", &SettingPlayer::rebootText)
        .Field("shieldText", &SettingPlayer::shieldText)
        .Field("attackRangeText", &SettingPlayer::attackRangeText)
        .Field("hide", &SettingPlayer::hide)
        .Field("coin", &SettingPlayer::coin)
        .Field("redCoin", &SettingPlayer::redCoin)
        .Field("SkinBuy", &SettingPlayer::SkinBuy)
        .Field("WeaponBuy", &SettingPlayer::WeaponBuy)
        .Field("ShieldBuy", &SettingPlayer::ShieldBuy)
        .Field("MagicBuy", &SettingPlayer::MagicBuy)
        .Field("JerkBuy", &SettingPlayer::JerkBuy)
        .Field("PriceSkin", &SettingPlayer::PriceSkin)
        .Field("PriceWeapon", &SettingPlayer::PriceWeapon)
        .Field("PriceShield", &SettingPlayer::PriceShield)
        .Field("PriceMagic", &SettingPlayer::PriceMagic)
        .Field("PriceJerk", &SettingPlayer::PriceJerk)
        .Field("indexNow", &SettingPlayer::indexNow)
        .Field("weaponIndexNow", &SettingPlayer::weaponIndexNow)
        .Field("shieldIndexNow", &SettingPlayer::shieldIndexNow)
        .Field("magicIndexNow", &SettingPlayer::magicIndexNow)
        .Field("jerkIndexNow", &SettingPlayer::jerkIndexNow)
        .Field("WatchPanel", &SettingPlayer::WatchPanel)
        .Field("DesciptionPanelJerk", &SettingPlayer::DesciptionPanelJerk)
        .Field("DesciptionPanelMagic", &SettingPlayer::DesciptionPanelMagic)
        .Field("select", &SettingPlayer::select)
        .Field("selected", &SettingPlayer::selected);
    // These strings are how other code runs an operation without knowing this class: TabsShop
    // calls "Magic" and "Jerk" by name, so renaming either here must be matched there.
    s.Operation("SkinMinus", &SettingPlayer::SkinMinus)
        .Operation("SkinPlus", &SettingPlayer::SkinPlus)
        .Operation("WeaponMinus", &SettingPlayer::WeaponMinus)
        .Operation("WeaponPlus", &SettingPlayer::WeaponPlus)
        .Operation("ShieldMinus", &SettingPlayer::ShieldMinus)
        .Operation("ShieldPlus", &SettingPlayer::ShieldPlus)
        .Operation("MagicMinus", &SettingPlayer::MagicMinus)
        .Operation("MagicPlus", &SettingPlayer::MagicPlus)
        .Operation("JerkMinus", &SettingPlayer::JerkMinus)
        .Operation("JerkPlus", &SettingPlayer::JerkPlus)
        .Operation("Skin", &SettingPlayer::Skin)
        .Operation("Weapon", &SettingPlayer::Weapon)
        .Operation("Shield", &SettingPlayer::Shield)
        .Operation("Magic", &SettingPlayer::Magic)
        .Operation("Jerk", &SettingPlayer::Jerk)
        .Operation("TextChange", &SettingPlayer::TextChange)
        .Operation("OpenVideoMagic", &SettingPlayer::OpenVideoMagic)
        .Operation("OpenVideoJerk", &SettingPlayer::OpenVideoJerk)
        .Operation("CloseVideo", &SettingPlayer::CloseVideo)
        .Operation("SwipePanelDescription", &SettingPlayer::SwipePanelDescription)
        .Operation("BuySkin", &SettingPlayer::BuySkin)
        .Operation("BuyWeapon", &SettingPlayer::BuyWeapon)
        .Operation("BuyShield", &SettingPlayer::BuyShield)
        .Operation("BuyMagic", &SettingPlayer::BuyMagic)
        .Operation("BuyJerk", &SettingPlayer::BuyJerk);
}

// The row refers to the component's members instead of copying them, so a Kind passed by value
// still changes the component: writing kind.now for skins sets indexNow. A row must therefore not
// outlive the component.
SettingPlayer::Kind SettingPlayer::Row(Item item) {
    switch (item) {
        case Item::Skin: return {profile::kSkin, index, indexNow, PriceSkin, SkinBuy, false, profile::kIndex};
        case Item::Weapon:
            return {profile::kWeapon, weaponIndex, weaponIndexNow, PriceWeapon, WeaponBuy, false, profile::kWeaponIndex};
        case Item::Shield:
            return {profile::kShield, shieldIndex, shieldIndexNow, PriceShield, ShieldBuy, false, profile::kShieldIndex};
        case Item::Magic:
            return {profile::kMagic, magicIndex, magicIndexNow, PriceMagic, MagicBuy, true, profile::kMagicIndex};
        // The last kind leaves the switch so that the closing return serves it, which gives the
        // function a result on every path.
        case Item::Jerk: break;
    }
    return {profile::kJerk, jerkIndex, jerkIndexNow, PriceJerk, JerkBuy, true, profile::kJerkIndex};
}

// ---- start-up ----

void SettingPlayer::OnStart() {
    platform::Prefs& prefs = GetEngine().GetPrefs();
    // The balances come first because the views below colour their prices against these copies.
    coin = prefs.GetInt(profile::kCoin);
    redCoin = prefs.GetInt(profile::kRedCoin);
    platform::Animator* own = GetObject().GetComponent<platform::Animator>();
    // An object without an Animator does not stop start-up here; the reference is marked missing
    // and carries a message that names the object.
    anim = own ? platform::Ref<platform::Animator>(own)
               : platform::Ref<platform::Animator>::Missing(GetObject().Name() + " has no Animator");
    // All the indices are loaded before the first view is drawn, because Skin ends in TextChange,
    // which reads the weapon and shield indices as well as the skin's.
    index = prefs.GetInt(profile::kIndex);
    weaponIndex = prefs.GetInt(profile::kWeaponIndex);
    shieldIndex = prefs.GetInt(profile::kShieldIndex);
    magicIndex = prefs.GetInt(profile::kMagicIndex);
    jerkIndex = prefs.GetInt(profile::kJerkIndex);
    // The selected index is set before its view runs, since ItemLabel compares the two. In the
    // other order the saved item would be labelled as if something else were selected. The same
    // holds for each pair below.
    indexNow = index;
    Skin();
    weaponIndexNow = weaponIndex;
    Weapon();
    shieldIndexNow = shieldIndex;
    Shield();
    magicIndexNow = magicIndex;
    Magic();
    jerkIndexNow = jerkIndex;
    // This runs last and hides the magic effects that Magic has just shown, so after start the
    // preview carries the saved dash effect, or none when the dash index is 0.
    Jerk();
}

// ---- views ----

std::string SettingPlayer::Word(const platform::Array<std::string>& words) const {
    // The language is read afresh for every label, so a change shows at the next update.
    return words[GetEngine().GetPrefs().GetInt(profile::kLanguage)];
}

// Numbers follow the culture reported by the system, while words follow the language saved in the
// preferences, so the two can differ on one screen.
std::string SettingPlayer::General(float v) const {
    return platform::FormatGeneral(v, GetEngine().Service<platform::SystemServices>().GetCulture());
}

// The tests run from the strongest state to the weakest: selected, then owned, then for sale. The
// label and its colour are always set together, so nothing is left over from the item browsed
// before.
void SettingPlayer::ItemLabel(Kind kind, int balance) {
    const int i = kind.browsed;
    // This comes before the ownership test because a selected item usually passes that one too,
    // and would then show the select word.
    if (i == kind.now) {
        kind.label->SetText(Word(selected));
        kind.label->SetColor(kYellow);
        return;
    }
    // Item 0 of each kind counts as owned with no flag saved, so a fresh profile has something to
    // select in every kind.
    if (GetEngine().GetPrefs().GetInt(profile::OwnedKey(kind.word, i)) == 1 || i == 0) {
        kind.label->SetText(Word(select));
        kind.label->SetColor(kGreen);
        return;
    }
    const int price = kind.price[i];
    kind.label->SetText(std::to_string(price));
    // A balance equal to the price is enough: at a price of 80, a balance of 79 gives red and 80
    // gives green. Buy uses the same limit.
    kind.label->SetColor(balance < price ? kRed : kGreen);
}

// Every sprite array here is read at the same skin index, so each needs an entry for every skin.
// One hand sprite dresses both hands.
void SettingPlayer::Skin() {
    ItemLabel(Row(Item::Skin), coin);
    body->SetSprite(bodySprite[index]);
    leftHand->SetSprite(handSprite[index]);
    rightHand->SetSprite(handSprite[index]);
    leftFoot->SetSprite(leftFootSprite[index]);
    rightFoot->SetSprite(rightFootSprite[index]);
    TextChange();
}

void SettingPlayer::Weapon() {
    ItemLabel(Row(Item::Weapon), coin);
    weaponRightHand->SetSprite(weaponRightHandSprite[weaponIndex]);
    // The weapon's offset moves the holder object, not the sprite's own renderer. It is an
    // absolute local position with z set to 0, so stepping through weapons does not add up
    // offsets.
    platform::ObjectRef holder = GetEngine().FindByName("itemsRight");
    const glm::vec2 at = weaponRightHandTransform[weaponIndex];
    holder->SetLocalPosition({at.x, at.y, 0});
    TextChange();
}

void SettingPlayer::Shield() {
    // The left hand is dressed by the shield buttons, not here.
    ItemLabel(Row(Item::Shield), coin);
    TextChange();
}

void SettingPlayer::Magic() {
    // The balance is read again because red coins can change outside this class. Jerk uses this
    // copy without reading it, so a caller that refreshes both views should run Magic first.
    redCoin = GetEngine().GetPrefs().GetInt(profile::kRedCoin);
    ItemLabel(Row(Item::Magic), redCoin);
    mSpeedText->SetText(mSpeed[magicIndex]);
    mHealthText->SetText(mHealth[magicIndex]);
    mDamageText->SetText(mDamage[magicIndex]);
    mCountText->SetText(mCount[magicIndex]);
    mDurationText->SetText(mDuration[magicIndex]);
    // Hiding every effect before showing one means the previous index need not be remembered.
    // Empty entries are skipped.
    for (platform::ObjectRef& o : MagicObject)
        if (o) o->SetActive(false);
    // Index 0 shows no effect, so its entry may be empty; any other index that can be browsed
    // needs a real object here.
    if (magicIndex != 0) MagicObject[magicIndex]->SetActive(true);
}

void SettingPlayer::Jerk() {
    // The price is coloured against the red coin balance as last read by OnStart, Magic or Buy.
    ItemLabel(Row(Item::Jerk), redCoin);
    jDamageText->SetText(jDamage[jerkIndex]);
    jFreezeText->SetText(jFreeze[jerkIndex]);
    jPoisonText->SetText(jPoison[jerkIndex]);
    jDurationText->SetText(jDuration[jerkIndex]);
    // The magic effects are hidden as well, so a dash effect never shows together with a magic one
    // after this view has run.
    for (platform::ObjectRef& o : MagicObject)
        if (o) o->SetActive(false);
    for (platform::ObjectRef& o : JerkObject)
        if (o) o->SetActive(false);
    if (jerkIndex != 0) JerkObject[jerkIndex]->SetActive(true);
}

// All of these figures are rewritten whichever index moved, so the skin, weapon and shield views
// can share one method. Magic and Jerk do not call it, as no figure here depends on their indices.
void SettingPlayer::TextChange() {
    healthText->SetText(General(health[index]));
    speedText->SetText(General(speed[index]));
    damageText->SetText(General(damage[weaponIndex]));
    rebootText->SetText(General(reboot[weaponIndex]));
    attackRangeText->SetText(General(attackRange[weaponIndex]));
    shieldText->SetText(General(defence[shieldIndex]));
}

// ---- browsing ----

// Every browse step: the swipe sound, the index steps round, then the kind's view and pose.
void SettingPlayer::Browse(Item item, int (*step)(int, int), int wrap) {
    arena::PlaySound(GetEngine(), "swipeWeapon");
    // The row is a temporary, but the reference it hands out is to the component's own index, so
    // it stays valid after the row is gone. The index must move before the view below, which reads
    // it from the member.
    int& i = Row(item).browsed;
    i = step(i, wrap);
    switch (item) {
        case Item::Skin:
            Skin();
            anim->SetTrigger("Walk");
            break;
        case Item::Weapon:
            Weapon();
            anim->SetTrigger("Attack");
            break;
        case Item::Shield:
            Shield();
            // Index 0 stands for no shield: the fighter goes to its idle pose and the left hand is
            // emptied.
            if (shieldIndex != 0) {
                anim->SetTrigger("Shield");
                weaponLeftHand->SetSprite(weaponLeftHandSprite[shieldIndex]);
            } else {
                anim->SetTrigger("Idle");
                // Without this the sprite of the shield browsed before would stay in the hand.
                weaponLeftHand->SetSprite({});
            }
            break;
        case Item::Magic:
            Magic();
            anim->SetTrigger("Idle");
            // The two description panels are switched as a pair, so browsing one kind of ability
            // closes the text of the other.
            DesciptionPanelMagic->SetActive(true);
            DesciptionPanelJerk->SetActive(false);
            break;
        case Item::Jerk:
            Jerk();
            anim->SetTrigger(jerkIndex != 0 ? "Jerk" : "Idle");
            DesciptionPanelMagic->SetActive(false);
            DesciptionPanelJerk->SetActive(true);
            break;
    }
}

// The number is the wrap target for a Minus and the top index for a Plus. The tops of 8, 7, 4, 5
// and 5 mean that the arrays need at least 9 skins, 8 weapons, 5 shields and 6 entries for each
// kind of ability; adding items means changing these numbers too.
void SettingPlayer::SkinMinus() { Browse(Item::Skin, Previous, 7); }
void SettingPlayer::SkinPlus() { Browse(Item::Skin, Next, 8); }
void SettingPlayer::WeaponMinus() { Browse(Item::Weapon, Previous, 7); }
void SettingPlayer::WeaponPlus() { Browse(Item::Weapon, Next, 7); }
void SettingPlayer::ShieldMinus() { Browse(Item::Shield, Previous, 3); }
void SettingPlayer::ShieldPlus() { Browse(Item::Shield, Next, 4); }
void SettingPlayer::MagicMinus() { Browse(Item::Magic, Previous, 5); }
void SettingPlayer::MagicPlus() { Browse(Item::Magic, Next, 5); }
void SettingPlayer::JerkMinus() { Browse(Item::Jerk, Previous, 5); }
void SettingPlayer::JerkPlus() { Browse(Item::Jerk, Next, 5); }

// ---- preview films ----

void SettingPlayer::OpenVideoMagic() { Watch(mVideoClip[magicIndex]); }

void SettingPlayer::OpenVideoJerk() { Watch(jVideoClip[jerkIndex]); }

void SettingPlayer::Watch(const std::string& film) {
    // Leaving before the panel is shown keeps an ability without a film from opening an empty one.
    if (film.empty()) return;
    WatchPanel->SetActive(true);
    // The film's words follow the game's language, not the system's.
    static const char* const kCodes[] = {"en", "ru", "uk"};
    const int language = GetEngine().GetPrefs().GetInt(profile::kLanguage);
    // A saved language of 1 gives "ru". A value outside 0 to 2 leaves the player's language as it
    // was, so the table is not read past its ends.
    if (language >= 0 && language < 3) videoPlayer->language = kCodes[language];
    videoPlayer->SetClip(film);
    videoPlayer->Play();
}

// This may run with no film open, since OnFixedStep calls it on every back action.
void SettingPlayer::CloseVideo() {
    WatchPanel->SetActive(false);
    videoPlayer->Clear();
}

// ---- description swipe ----

void SettingPlayer::SwipePanelDescription() {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "swipeWeapon");
    platform::ObjectRef name = engine.FindByName("name");
    platform::ObjectRef player = engine.FindByName("Player");
    platform::ObjectRef panel = engine.FindByName("DesciptionPanel");
    // The flag makes one button work both ways: the first press moves the fighter to x -1.74 and
    // plays "left", the next brings it back to 0 and plays "right". Positions are absolute and
    // only z is kept, so repeated presses cause no drift.
    if (!hide) {
        name->RequireComponent<platform::UIRect>().position = {-239.79f, 410};
        player->SetPosition({-1.74f, 0, player->Position().z});
        arena::PlayClip(*panel, "left");
        hide = true;
    } else {
        name->RequireComponent<platform::UIRect>().position = {0, 410};
        player->SetPosition({0, 0, player->Position().z});
        arena::PlayClip(*panel, "right");
        hide = false;
    }
}

// ---- key watch ----

void SettingPlayer::OnFixedStep() {
    // Deleting the profile clears saved values only; the indices and balance copies held by this
    // component stay until they are next read or set.
    platform::Engine& engine = GetEngine();
    platform::Input& input = engine.Service<platform::Input>();
    // A developer's reset: the whole profile goes while Space is held. A player's
    // build has it off, so the most common key cannot wipe their progress.
    if (engine.GetContent().DeveloperKeys() && input.GetKey("Space")) engine.GetPrefs().DeleteAll();
    // The back action: Escape, or the gamepad's B.
    if (input.ActionDown("Back")) CloseVideo();
}

// ---- buying and selecting ----

void SettingPlayer::Selected(Kind kind) {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "shopSound");
    // The choice is stored under the kind's loadout key, which is the key OnStart reads back.
    engine.GetPrefs().SetInt(kind.loadoutKey, kind.browsed);
    // This writes through the row into the component, so the next ItemLabel for this kind treats
    // the item as selected.
    kind.now = kind.browsed;
    kind.label->SetText(Word(selected));
    kind.label->SetColor(kYellow);
}

// A new item takes two presses: the first pays for it and turns the label to the select word, the
// second finds it owned and selects it.
void SettingPlayer::Buy(Kind kind) {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    const int i = kind.browsed;
    const std::string flag = profile::OwnedKey(kind.word, i);
    // An owned item, or item 0, is selected at no charge, and nothing below runs for it.
    if (prefs.GetInt(flag) == 1 || i == 0) {
        Selected(kind);
        return;
    }
    const char* balanceKey = kind.redCoins ? profile::kRedCoin : profile::kCoin;
    int& copy = kind.redCoins ? redCoin : coin;
    // The balance is read afresh, so the decision does not rest on a copy that has gone stale. The
    // reference also updates the component's own copy.
    copy = prefs.GetInt(balanceKey);
    const int price = kind.price[i];
    const int owned = prefs.GetInt(flag);
    // With 100 coins and a price of 80, the purchase goes through and leaves 20. A flag of 1 has
    // already returned above, so this asks for a flag that was never set.
    if (owned == 0 && copy >= price) {
        arena::PlaySound(engine, "shopSound");
        copy = profile::SaturatingSub(copy, price);
        {
            // The item and its price are stored together, and before any label is
            // written, so no failure can leave an item owned but not paid for.
            platform::PrefsBatch batch(prefs);
            prefs.SetInt(flag, 1);
            prefs.SetInt(balanceKey, copy);
        }
        kind.label->SetText(Word(select));
        kind.label->SetColor(kGreen);
        // Only the balance that was spent is redrawn, with the value just saved.
        engine.FindByName(kind.redCoins ? "RedCoin" : "Coin")->RequireComponent<platform::Label>().SetText(std::to_string(copy));
    } else if (copy < price) {
        arena::PlaySound(engine, "notmoney");
    }
}

// Each press builds a new row, so the purchase applies to the item being browsed at that moment.
void SettingPlayer::BuySkin() { Buy(Row(Item::Skin)); }
void SettingPlayer::BuyWeapon() { Buy(Row(Item::Weapon)); }
void SettingPlayer::BuyShield() { Buy(Row(Item::Shield)); }
void SettingPlayer::BuyMagic() { Buy(Row(Item::Magic)); }
void SettingPlayer::BuyJerk() { Buy(Row(Item::Jerk)); }
