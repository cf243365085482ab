#include "shop/BuyUpdate.h"

#include "fighters/Arena.h"
#include "match/Translate.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"
#include "shop/ShopLook.h"
#include "profile/Saturating.h"

namespace {

constexpr const char* kMax = "Max";
// The progress bar is full at this level.
constexpr float kFullBarLevel = 5;

}  // namespace

// One upgrade's row of the table: its parts on the component and its constants.
struct BuyUpdate::Row {
    platform::Ref<platform::Label>& hint;
    platform::Ref<platform::Label>& text;
    platform::Array<int>& price;
    int& level;
    std::optional<std::string>& wording;
    const char* key;
    int percentPerLevel;
    const char* progress;  // the progress image's object
};

void BuyUpdate::Describe(platform::Schema<BuyUpdate>& s) {
    s.Field("HitsDoubleDamage", &BuyUpdate::HitsDoubleDamage)
        .Field("TextDoubleDamage", &BuyUpdate::TextDoubleDamage)
        .Field("PriceDoubleDamage", &BuyUpdate::PriceDoubleDamage)
        .Field("HitsVampirism", &BuyUpdate::HitsVampirism)
        .Field("TextVampirism", &BuyUpdate::TextVampirism)
        .Field("PriceVampirism", &BuyUpdate::PriceVampirism)
        .Field("HitsRTS", &BuyUpdate::HitsRTS)
        .Field("TextRTS", &BuyUpdate::TextRTS)
        .Field("PriceRTS", &BuyUpdate::PriceRTS)
        .Field("indexDoubleDamage", &BuyUpdate::indexDoubleDamage)
        .Field("indexVampirism", &BuyUpdate::indexVampirism)
        .Field("indexRTS", &BuyUpdate::indexRTS)
        .Field("coin", &BuyUpdate::coin);
    s.Operation("DoubleDamage", &BuyUpdate::DoubleDamage)
        .Operation("Vampirism", &BuyUpdate::Vampirism)
        .Operation("RTS", &BuyUpdate::RTS)
        .Operation("BuyDoubleDamage", &BuyUpdate::BuyDoubleDamage)
        .Operation("BuyVampirism", &BuyUpdate::BuyVampirism)
        .Operation("BuyRTS", &BuyUpdate::BuyRTS);
}

BuyUpdate::Row BuyUpdate::RowOf(int upgrade) {
    switch (upgrade) {
        case 0:
            return {HitsDoubleDamage, TextDoubleDamage, PriceDoubleDamage, indexDoubleDamage, wordingDoubleDamage,
                    profile::kIndexDoubleDamage, 4, "ProgressItemDoubleDamage"};
        case 1:
            return {HitsVampirism, TextVampirism, PriceVampirism, indexVampirism, wordingVampirism,
                    profile::kIndexVampirism, 4, "ProgressItemVampirism"};
        default:
            return {HitsRTS, TextRTS, PriceRTS, indexRTS, wordingRTS, profile::kIndexRTS, 8, "ProgressItemRTS"};
    }
}

void BuyUpdate::OnStart() {
    platform::Prefs& prefs = GetEngine().GetPrefs();
    coin = prefs.GetInt(profile::kCoin);
    indexDoubleDamage = prefs.GetInt(profile::kIndexDoubleDamage);
    indexVampirism = prefs.GetInt(profile::kIndexVampirism);
    indexRTS = prefs.GetInt(profile::kIndexRTS);
    TakeWordings();
}

void BuyUpdate::TakeWordings() {
    for (int u = 0; u < 3; ++u) {
        Row row = RowOf(u);
        if (!row.wording && row.hint) row.wording = row.hint->GetText();
    }
}

// A localised hint takes its wording in the saved language at every refresh (its label
// may not have been shown, and so not translated, before); any other keeps the text its
// label had when the shop started.
std::string BuyUpdate::Wording(const Row& row) {
    if (auto* localised = row.hint->GetObject().GetComponent<Translate>())
        return localised->translate[GetEngine().GetPrefs().GetInt(profile::kLanguage)];
    if (!row.wording) TakeWordings();
    return *row.wording;
}

void BuyUpdate::DoubleDamage() { View(RowOf(0)); }
void BuyUpdate::Vampirism() { View(RowOf(1)); }
void BuyUpdate::RTS() { View(RowOf(2)); }
void BuyUpdate::BuyDoubleDamage() { Buy(RowOf(0)); }
void BuyUpdate::BuyVampirism() { Buy(RowOf(1)); }
void BuyUpdate::BuyRTS() { Buy(RowOf(2)); }

int BuyUpdate::Level(int upgrade) const { return const_cast<BuyUpdate*>(this)->RowOf(upgrade).level; }
int BuyUpdate::TopLevel(int upgrade) const { return const_cast<BuyUpdate*>(this)->RowOf(upgrade).price.Length(); }

void BuyUpdate::View(const Row& row) {
    const int level = row.level;
    platform::Label& text = *row.text;
    if (level >= row.price.Length()) {  // a level past a shortened table is the top too
        text.SetText(kMax);
        text.SetColor(shop::kYellow);
    } else {
        const int price = row.price[level];
        text.SetText(std::to_string(price));
        text.SetColor(coin < price ? shop::kRed : shop::kGreen);
    }
    row.hint->SetText(Wording(row) + " " + std::to_string(profile::SaturatingMul(row.percentPerLevel, level)) + "%");
    // Found shown or hidden: the shop page can open on another scroll, and the bar is
    // then already right when the upgrades scroll opens.
    platform::Object* bar = GetEngine().FindAny(row.progress);
    if (!bar) throw platform::Fault(std::string("no object named ") + row.progress);
    bar->RequireComponent<platform::Image>().SetFill(static_cast<float>(level) / kFullBarLevel);
}

void BuyUpdate::Buy(const Row& row) {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    coin = prefs.GetInt(profile::kCoin);
    if (row.level >= row.price.Length()) return;  // at the top: no sound
    const int price = row.price[row.level];
    if (coin >= price && row.text->GetText() != kMax) {
        arena::PlaySound(engine, "shopSound");
        row.level += 1;
        coin = profile::SaturatingSub(coin, price);
        View(row);
        prefs.SetInt(row.key, row.level);
        shop::BalanceLabel(engine, "CoinShop").SetText(std::to_string(coin));
        prefs.SetInt(profile::kCoin, coin);
    } else if (coin < price) {
        arena::PlaySound(engine, "notmoney");
    }
}
