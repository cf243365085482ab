#pragma once
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// On a balance label of the menu's frame (the coin and red-coin pills): follows the
// saved balance, so what the shop, the exchange and the wheel spend or pay shows at once
// and not only at the next start of the menu.
class LiveBalance : public platform::Component {
public:
    std::string key;  // the saved integer it shows: "coin" or "redCoin"

    static void Describe(platform::Schema<LiveBalance>& s) { s.Field("key", &LiveBalance::key); }

    void OnFixedStep() override;

private:
    std::optional<int> shown_;  // the balance last written; the label is left alone while it stands
};
