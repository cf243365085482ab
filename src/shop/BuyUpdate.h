#pragma once
#include <optional>
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

namespace platform {
class Label;
}  // namespace platform

// On the menu's main camera: the three permanent upgrades (double damage, vampirism
// and the reload upgrade RTS), bought for coins one level at a time. Entry L of a price
// array is the price of going from level L to L + 1; its length is the top level.
class BuyUpdate : public platform::Component {
public:
    platform::Ref<platform::Label> HitsDoubleDamage;  // hint: the wording it shows at start, then the percentage
    platform::Ref<platform::Label> TextDoubleDamage;  // price, or "Max"
    platform::Array<int> PriceDoubleDamage;
    platform::Ref<platform::Label> HitsVampirism;
    platform::Ref<platform::Label> TextVampirism;
    platform::Array<int> PriceVampirism;
    platform::Ref<platform::Label> HitsRTS;
    platform::Ref<platform::Label> TextRTS;
    platform::Array<int> PriceRTS;

private:
    int indexDoubleDamage = 0;
    int indexVampirism = 0;
    int indexRTS = 0;
    int coin = 0;  // the shop's copy of the saved balance

public:
    static void Describe(platform::Schema<BuyUpdate>& s);

    void OnStart() override;

    void DoubleDamage();
    void Vampirism();
    void RTS();
    void BuyDoubleDamage();
    void BuyVampirism();
    void BuyRTS();

    // For tools and the career soak: the level of an upgrade and its top level.
    int Level(int upgrade) const;
    int TopLevel(int upgrade) const;

private:
    struct Row;
    Row RowOf(int upgrade);
    void View(const Row& row);
    void Buy(const Row& row);
    void TakeWordings();
    std::string Wording(const Row& row);

    // Each hint's own wording, taken from its label once, so every refresh writes the
    // wording and the current percentage afresh (a localised hint takes its Translate's).
    std::optional<std::string> wordingDoubleDamage, wordingVampirism, wordingRTS;
};
