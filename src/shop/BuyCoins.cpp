/*
 * Exchanges red coins for coins when the button is released. OnStart reads the price from the
 * button's label, OnFixedStep colours that label by whether the held red balance covers it, and
 * OnPointerUp makes the trade and refreshes both shop balances.
 */
#include "shop/BuyCoins.h"


#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/TextForms.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"
#include "shop/ShopLook.h"
#include "profile/Saturating.h"

void BuyCoins::OnStart() {
    platform::Label* label = shop::FirstLabel(GetObject());
    if (!label) throw platform::Fault("no text label on the exchange button " + GetObject().Name());
    priceText = label;
    std::optional<int32_t> parsed = platform::ParseInt(label->GetText());
    if (!parsed) throw platform::Fault("the price of " + GetObject().Name() + " is not a whole number: \"" + label->GetText() + "\"");
    price = *parsed;
    redCoin = GetEngine().GetPrefs().GetInt(profile::kRedCoin);
}

void BuyCoins::OnFixedStep() {
    if (!priceText) return;  // a button without a price was reported once, when it started
    priceText->SetColor(redCoin < price ? shop::kRed : shop::kGreen);
}

void BuyCoins::OnPointerUp(const platform::PointerEvent&) {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    // Read again because another button may have spent red coins since this one started.
    redCoin = prefs.GetInt(profile::kRedCoin);
    if (redCoin < price) {
        arena::PlaySound(engine, "notmoney");
        return;
    }
    arena::PlaySound(engine, "shopSound");
    // With 10 red coins, a price of 4 and getCoin 100, the profile ends with 6 red coins and 100
    // more coins; a balance equal to the price is enough.
    redCoin = profile::SaturatingSub(redCoin, price);
    prefs.SetInt(profile::kCoin, profile::SaturatingAdd(prefs.GetInt(profile::kCoin), getCoin));
    prefs.SetInt(profile::kRedCoin, redCoin);
    shop::ShowSaved(engine, "CoinShop", profile::kCoin);
    shop::ShowSaved(engine, "RedCoinShop", profile::kRedCoin);
}
