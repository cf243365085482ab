#pragma once
#include <string>

#include "platform/engine/Types.h"

namespace platform {
class Engine;
class Label;
class Object;
}  // namespace platform

// What the shop's screens share: the price colours and the balance labels.
namespace shop {

// Red: the balance is below the price. Green: it can be bought or selected. Yellow: the
// selected item, or an upgrade at its maximum.
constexpr platform::Color kRed{1, 0, 0, 1};
constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr platform::Color kWhite{1, 1, 1, 1};

// The first text label on an object or below it (depth first, the object itself first);
// FirstLabelIn faults when there is none.
platform::Label* FirstLabel(const platform::Object& o);
platform::Label& FirstLabelIn(const platform::Object& o);
// The label of a balance ("CoinShop", "RedCoinShop"), shown or hidden: a balance that
// changes while its page is closed is already right when the page opens.
platform::Label& BalanceLabel(platform::Engine& engine, const std::string& name);
// That label shows the saved integer under key, in decimal.
void ShowSaved(platform::Engine& engine, const std::string& label, const char* key);

}  // namespace shop
