#pragma once
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/engine/Types.h"

namespace platform {
class Animator;
class Label;
class SpriteRenderer;
class VideoPlayer;
}  // namespace platform

// The character workshop on the menu's preview fighter: browses skins, weapons,
// shields, magic and dash abilities one item of each kind at a time, dresses the
// preview, shows the stats or the ability's description and effect, plays the
// ability's preview film, and buys and selects the browsed item.
class SettingPlayer : public platform::Component {
public:
    // The browsed item of each kind; the saved loadout at start.
    int index = 0;
    int weaponIndex = 0;
    int shieldIndex = 0;
    int magicIndex = 0;
    int jerkIndex = 0;

    // The fighters' stat arrays: by skin (speed, health), weapon (reboot, damage,
    // attackRange) and shield (defence).
    platform::Array<float> speed;
    platform::Array<float> reboot;
    platform::Array<float> health;
    platform::Array<float> damage;
    platform::Array<float> attackRange;
    platform::Array<float> defence;

    // Description texts by magic index and by dash index.
    platform::Array<std::string> mHealth;
    platform::Array<std::string> mSpeed;
    platform::Array<std::string> mDamage;
    platform::Array<std::string> mCount;
    platform::Array<std::string> mDuration;
    platform::Array<std::string> jDamage;
    platform::Array<std::string> jFreeze;
    platform::Array<std::string> jPoison;
    platform::Array<std::string> jDuration;

    // Preview films by ability index (names in content/videos); an empty entry has none.
    platform::Array<std::string> mVideoClip;
    platform::Array<std::string> jVideoClip;
    // Effect shown on the preview by ability index; entry 0 may be empty.
    platform::Array<platform::ObjectRef> MagicObject;
    platform::Array<platform::ObjectRef> JerkObject;

    platform::Ref<platform::Label> mHealthText;
    platform::Ref<platform::Label> mSpeedText;
    platform::Ref<platform::Label> mDamageText;
    platform::Ref<platform::Label> mCountText;
    platform::Ref<platform::Label> mDurationText;
    platform::Ref<platform::Label> jDamageText;
    platform::Ref<platform::Label> jFreezeText;
    platform::Ref<platform::Label> jPoisonText;
    platform::Ref<platform::Label> jDurationText;

    // Plays the preview films inside WatchPanel.
    platform::Ref<platform::VideoPlayer> videoPlayer;

    platform::Array<glm::vec2> weaponRightHandTransform;

    platform::Array<platform::Sprite> bodySprite;
    platform::Array<platform::Sprite> handSprite;
    platform::Array<platform::Sprite> weaponLeftHandSprite;
    platform::Array<platform::Sprite> weaponRightHandSprite;
    platform::Array<platform::Sprite> leftFootSprite;
    platform::Array<platform::Sprite> rightFootSprite;

    platform::Ref<platform::SpriteRenderer> body;
    platform::Ref<platform::SpriteRenderer> leftHand;
    platform::Ref<platform::SpriteRenderer> rightHand;
    platform::Ref<platform::SpriteRenderer> weaponLeftHand;
    platform::Ref<platform::SpriteRenderer> weaponRightHand;
    platform::Ref<platform::SpriteRenderer> leftFoot;
    platform::Ref<platform::SpriteRenderer> rightFoot;

private:
    platform::Ref<platform::Animator> anim;

public:
    platform::Ref<platform::Label> speedText;
    platform::Ref<platform::Label> healthText;
    platform::Ref<platform::Label> damageText;
    platform::Ref<platform::Label> rebootText;
    platform::Ref<platform::Label> shieldText;
    platform::Ref<platform::Label> attackRangeText;

private:
    bool hide = false;  // the description panel is swiped out
    // The workshop's copies of the balances; see the buy operations for when they are read.
    int coin = 0;
    int redCoin = 0;

public:
    platform::Ref<platform::Label> SkinBuy;
    platform::Ref<platform::Label> WeaponBuy;
    platform::Ref<platform::Label> ShieldBuy;
    platform::Ref<platform::Label> MagicBuy;
    platform::Ref<platform::Label> JerkBuy;

    // Prices by index: skins, weapons and shields in coins, abilities in red coins.
    platform::Array<int> PriceSkin;
    platform::Array<int> PriceWeapon;
    platform::Array<int> PriceShield;
    platform::Array<int> PriceMagic;
    platform::Array<int> PriceJerk;

private:
    // The selected item of each kind: the one whose label reads `selected`.
    int indexNow = 0;
    int weaponIndexNow = 0;
    int shieldIndexNow = 0;
    int magicIndexNow = 0;
    int jerkIndexNow = 0;

public:
    platform::ObjectRef WatchPanel;
    platform::ObjectRef DesciptionPanelJerk;
    platform::ObjectRef DesciptionPanelMagic;

    // The selection words by language.
    platform::Array<std::string> select;
    platform::Array<std::string> selected;

    static void Describe(platform::Schema<SettingPlayer>& s);

    void OnStart() override;
    void OnFixedStep() override;

    void SkinMinus();
    void SkinPlus();
    void WeaponMinus();
    void WeaponPlus();
    void ShieldMinus();
    void ShieldPlus();
    void MagicMinus();
    void MagicPlus();
    void JerkMinus();
    void JerkPlus();

    void Magic();
    void Jerk();

    void OpenVideoMagic();
    void OpenVideoJerk();
    void CloseVideo();
    void SwipePanelDescription();

    void BuySkin();
    void BuyWeapon();
    void BuyShield();
    void BuyMagic();
    void BuyJerk();

private:
    enum class Item { Skin, Weapon, Shield, Magic, Jerk };
    // One kind's row: what its label, price and keys are.
    struct Kind {
        const char* word;        // the owned-flag word and the kind's name
        int& browsed;
        int& now;
        platform::Array<int>& price;
        platform::Ref<platform::Label>& label;
        bool redCoins;           // paid in red coins
        const char* loadoutKey;
    };
    Kind Row(Item item);

    void Skin();
    void Weapon();
    void Shield();
    void TextChange();
    // One browse operation: `step` moves the kind's index round `wrap`.
    void Browse(Item item, int (*step)(int, int), int wrap);
    // Shows WatchPanel and plays a preview film; an empty name has none.
    void Watch(const std::string& film);

    // The item label: selected word, select word, or the price against `balance`.
    void ItemLabel(Kind kind, int balance);
    void Buy(Kind kind);
    void Selected(Kind kind);
    std::string Word(const platform::Array<std::string>& words) const;
    std::string General(float v) const;
};
