#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Marks the red-coin scroll's offer. Red coins are won in fights, not sold, so it does
// nothing.
class BuyRedCoins : public platform::Component {
public:
    static void Describe(platform::Schema<BuyRedCoins>&) {}
};
