#include "shop/ShopComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "shop/BuyCoins.h"
#include "shop/BuyRedCoins.h"
#include "shop/BuyUpdate.h"
#include "shop/DetectFortune.h"
#include "shop/LiveBalance.h"
#include "shop/NotSound.h"
#include "shop/OpenHint.h"
#include "shop/RandomValue.h"
#include "shop/RotateFortune.h"
#include "shop/SettingPlayer.h"
#include "shop/ShopWindow.h"
#include "shop/TabsShop.h"
#include "shop/WatchAds.h"

// One line per component class; the workshop's and the shop page's are kept in
// separate blocks so that each grows on its own.
void RegisterShopComponents(platform::ComponentRegistry& registry) {
    // Workshop
    registry.Register<SettingPlayer>();
    registry.Register<ShopWindow>();

    // Shop page, tabs and wheel
    registry.Register<BuyUpdate>();
    registry.Register<OpenHint>();
    registry.Register<TabsShop>();
    registry.Register<BuyCoins>();
    registry.Register<NotSound>();
    registry.Register<BuyRedCoins>();
    registry.Register<WatchAds>();
    registry.Register<RandomValue>();
    registry.Register<RotateFortune>();
    registry.Register<DetectFortune>();
    registry.Register<LiveBalance>();
}
