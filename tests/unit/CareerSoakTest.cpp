#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "GameComponents.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "shop/BuyCoins.h"
#include "shop/BuyUpdate.h"
#include "shop/SettingPlayer.h"
#include "support/ArenaBot.h"

using namespace platform;

namespace {

// A whole career from an empty profile: the bot fights in the arena of its level, goes
// back through the menu after every fight and spends there through the workshop's and
// the shop's own operations, by one fixed rule: buy the cheapest thing it can afford
// that improves on what it has (a better item than the selected one of its kind, or the
// next level of an upgrade), select what it bought, and trade red coins for coins once
// nothing bought with red coins would improve it.
class Career {
public:
    explicit Career(unsigned seed) : seed_(seed) {
        RegisterGameComponents(registry_);
        auto prefs = std::make_unique<MemoryPrefs>();
        prefs->SetInt("Start", 1);  // the first loading screen has been seen
        game_ = std::make_unique<Headless>(registry_, POCKET_CONTENT_DIR, std::move(prefs), seed);
        game_->engine->SetLogEnabled(false);
        E().LoadSceneNow("menu");
        Frames(2);
    }

    Engine& E() { return *game_->engine; }
    Prefs& P() { return *game_->prefs; }
    double PlaySeconds() const { return frames_ * Engine::kStepSeconds; }
    int Purchases() const { return purchases_; }

    // The loadout as the profile holds it: skin, weapon, shield, magic, dash, then the
    // levels of double damage, vampirism and reload.
    std::string Loadout() {
        std::ostringstream o;
        o << P().GetInt("index") << "/" << P().GetInt("weaponIndex") << "/" << P().GetInt("shieldIndex") << "/"
          << P().GetInt("magicIndex") << "/" << P().GetInt("jerkIndex") << " +" << P().GetInt("indexDoubleDamage")
          << "/" << P().GetInt("indexVampirism") << "/" << P().GetInt("indexRTS");
        return o.str();
    }

    // Spends in the menu, then plays one fight and comes back; whether it was won.
    bool Fight(int number) {
        Spend();
        const std::string arena = "arena" + std::to_string(P().GetInt("level"));
        Tap("arena");
        for (int i = 0; i < 200 && E().SceneName() != arena; ++i) Frames(1);
        EXPECT_EQ(E().SceneName(), arena);
        const int wins = P().GetInt("countwin");
        ArenaBot bot(*game_, seed_ * 104729u + static_cast<unsigned>(number));
        for (int frame = 0; frame < 200 * 50 && E().SceneName() == arena; ++frame) {
            bot.Frame(frame);
            ++frames_;
        }
        // The first win over the King shows the closing film, which returns to the menu.
        for (int i = 0; i < 40 * 50 && E().SceneName() == "video2"; ++i) Frames(1);
        EXPECT_EQ(E().SceneName(), "menu") << "the fight did not end";
        Frames(2);
        return P().GetInt("countwin") > wins;
    }

private:
    struct Offer {
        int cost = 0;
        bool redCoins = false;
        std::function<void()> buy;
    };

    void Frames(int n) {
        for (int i = 0; i < n; ++i) E().Frame(Engine::kStepSeconds);
        frames_ += n;
    }
    void Tap(const char* name) {
        ObjectRef o = E().FindByName(name);
        ASSERT_TRUE(o) << name << " is not on the screen";
        game_->ui->Press(*o, 5);
        Frames(1);
        if (o) game_->ui->Release(*o, 5, true);
        Frames(1);
    }
    SettingPlayer& Workshop() { return E().FindAny("Player")->RequireComponent<SettingPlayer>(); }
    BuyUpdate& Upgrades() { return E().MainCamera()->RequireComponent<BuyUpdate>(); }

    // An item of a kind: browse to it with the kind's next button, buy it, select it.
    void AddItems(std::vector<Offer>& offers, const char* kind, const char* loadoutKey, Array<int>& prices, int SettingPlayer::*browsed,
                  void (SettingPlayer::*next)(), void (SettingPlayer::*buy)(), const char* tab, bool redCoins) {
        const int selected = P().GetInt(loadoutKey);
        for (int i = 1; i < prices.Length(); ++i) {
            if (prices[i] <= prices[selected]) continue;  // no better than what it has
            const bool owned = P().GetInt(std::string(kind) + std::to_string(i)) == 1;
            offers.push_back({owned ? 0 : prices[i], redCoins, [=, this] {
                                  Tap(tab);
                                  SettingPlayer& w = Workshop();
                                  for (int k = 0; k < 12 && w.*browsed != i; ++k) (w.*next)();
                                  if (!owned) (w.*buy)();
                                  (w.*buy)();
                              }});
        }
    }

    void Spend() {
        Tap("WorkshopCard");
        for (int round = 0; round < 60; ++round) {
            SettingPlayer& w = Workshop();
            BuyUpdate& u = Upgrades();
            std::vector<Offer> offers;
            AddItems(offers, "Skin", "index", w.PriceSkin, &SettingPlayer::index, &SettingPlayer::SkinPlus, &SettingPlayer::BuySkin, "TabCharacter", false);
            AddItems(offers, "Weapon", "weaponIndex", w.PriceWeapon, &SettingPlayer::weaponIndex, &SettingPlayer::WeaponPlus, &SettingPlayer::BuyWeapon, "TabCharacter", false);
            AddItems(offers, "Shield", "shieldIndex", w.PriceShield, &SettingPlayer::shieldIndex, &SettingPlayer::ShieldPlus, &SettingPlayer::BuyShield, "TabCharacter", false);
            AddItems(offers, "Magic", "magicIndex", w.PriceMagic, &SettingPlayer::magicIndex, &SettingPlayer::MagicPlus, &SettingPlayer::BuyMagic, "TabAbilities", true);
            AddItems(offers, "Jerk", "jerkIndex", w.PriceJerk, &SettingPlayer::jerkIndex, &SettingPlayer::JerkPlus, &SettingPlayer::BuyJerk, "TabAbilities", true);
            const bool redCoinsWanted = std::any_of(offers.begin(), offers.end(), [](const Offer& o) { return o.redCoins; });
            Array<int>* prices[] = {&u.PriceDoubleDamage, &u.PriceVampirism, &u.PriceRTS};
            for (int k = 0; k < 3; ++k)
                if (u.Level(k) < u.TopLevel(k))
                    offers.push_back({(*prices[k])[u.Level(k)], false, [=, this] {
                                          Tap("TabShop");
                                          Tap("TabUpdate");
                                          BuyUpdate& shop = Upgrades();
                                          if (k == 0) shop.BuyDoubleDamage();
                                          else if (k == 1) shop.BuyVampirism();
                                          else shop.BuyRTS();
                                      }});
            const int coins = P().GetInt("coin"), redCoins = P().GetInt("redCoin");
            const Offer* best = nullptr;
            for (auto& o : offers)
                if (o.cost <= (o.redCoins ? redCoins : coins) && (!best || o.cost < best->cost)) best = &o;
            if (best) {
                best->buy();
                ++purchases_;
                continue;
            }
            // Nothing to buy: red coins that nothing needs become coins, at the best rate that is affordable.
            if (redCoinsWanted || !Exchange(redCoins)) break;
        }
        Tap("ShopClose");
        Frames(60);  // the screen slides away
    }

    bool Exchange(int redCoins) {
        Tap("TabShop");
        Tap("TabCoin");
        Object* best = nullptr;
        int bestPrice = 0;
        for (int i = 1; Object* o = E().FindAny("Exchange" + std::to_string(i)); ++i) {
            const int price = o->RequireComponent<BuyCoins>().Price();
            if (price <= redCoins && price > bestPrice) best = o, bestPrice = price;
        }
        if (!best) return false;
        game_->ui->Press(*best, 5);
        game_->ui->Release(*best, 5, true);
        Frames(1);
        return true;
    }

    ComponentRegistry registry_;
    std::unique_ptr<Headless> game_;
    unsigned seed_;
    long frames_ = 0;
    int purchases_ = 0;
};

// POCKET_CAREER_FIGHTS sets the cap on fights (the README's table comes from a release
// build with a cap of 400); the default keeps ./test quick under the sanitizers.
int CareerCap() {
    const char* text = std::getenv("POCKET_CAREER_FIGHTS");
    int n = text ? std::atoi(text) : 0;
    return n >= 1 ? n : 6;
}

TEST(CareerSoak, FromAnEmptyProfileTheBotSpendsAndClimbs) {
    const int cap = CareerCap();
    const char* seedText = std::getenv("POCKET_CAREER_SEED");
    Career career(seedText ? static_cast<unsigned>(std::atoi(seedText)) : 1u);
    int reached[9] = {};
    double reachedAt[9] = {};
    std::string loadout[9];
    int fights = 0;
    bool champion = false;
    while (fights < cap && !champion) {
        const int level = career.P().GetInt("level");
        if (!reached[level]) {
            reached[level] = fights + 1;
            reachedAt[level] = career.PlaySeconds();
            loadout[level] = career.Loadout();
        }
        ++fights;
        const bool won = career.Fight(fights);
        if (std::getenv("POCKET_CAREER_LOG"))
            std::cerr << "fight " << fights << " arena " << level << (won ? " won " : " lost ") << career.P().GetInt("coin")
                      << " coins " << career.P().GetInt("redCoin") << " red " << career.P().GetInt("trophy") << " trophies "
                      << career.Loadout() << "\n";
        champion = won && level == 8;
        // Every fight must come back to the menu; faults are counted (a fighter that fell
        // first makes the other outcome's lookups fail, which the game reports and survives).
        ASSERT_EQ(career.E().SceneName(), "menu") << "after fight " << fights;
    }
    std::cout << "| arena | first fight there | play time | loadout then (skin/weapon/shield/magic/dash +upgrades) |\n"
                 "|---|---|---|---|\n";
    for (int level = 1; level <= 8; ++level) {
        if (!reached[level]) continue;
        const int minutes = static_cast<int>(reachedAt[level] / 60);
        std::cout << "| " << level << " | " << reached[level] << " | " << minutes << " min " << std::setw(2)
                  << std::setfill('0') << static_cast<int>(reachedAt[level]) % 60 << std::setfill(' ') << " s | "
                  << loadout[level] << " |\n";
    }
    std::cout << (champion ? "first win in arena 8" : "stopped at the cap") << " after " << fights << " fights, "
              << career.PlaySeconds() / 60 << " minutes, " << career.Purchases() << " purchases, " << career.E().FaultCount() << " faults reported\n";
    // Even the short career buys something and fights in the profile's loadout.
    EXPECT_GT(career.Purchases(), 0);
    EXPECT_EQ(career.P().GetInt("countfight"), fights);
}

}  // namespace
