#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/ui/Label.h"

// On one coin-exchange button: `price` red coins (the button's own price text) buy
// `getCoin` coins, on release. Each button has its own rate and its own copy of the
// red-coin balance, which colours its price.
class BuyCoins : public platform::Component {
public:
    int getCoin = 0;

private:
    int price = 0;
    int redCoin = 0;
    platform::Ref<platform::Label> priceText;  // the first label on the button or below it

public:
    static void Describe(platform::Schema<BuyCoins>& s) {
        s.Field("getCoin", &BuyCoins::getCoin)
            .Field("price", &BuyCoins::price)
            .Field("redCoin", &BuyCoins::redCoin)
            .Field("priceText", &BuyCoins::priceText);
    }

    void OnStart() override;
    void OnFixedStep() override;
    void OnPointerUp(const platform::PointerEvent& event) override;

    int Price() const { return price; }
};
