#include "shop/RandomValue.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"
#include "shop/ShopLook.h"

void RandomValue::GeneratorValue() {
    platform::Object& sector = GetObject();
    platform::Label& label = shop::FirstLabelIn(sector);
    if (value.Length() == 0) throw platform::Fault("the wheel's sector " + sector.Name() + " has no amounts");
    const int i = GetEngine().Rand().Range(0, value.Length() - 1);
    const std::string text = std::to_string(value[i]);
    label.SetText(text);
    label.SetColor(shop::kWhite);
    sector.SetName(text);
    // A sector that paid at the last opening pays again at this one.
    if (sector.Tag() == "Untagged") sector.SetTag("Coin");
}
