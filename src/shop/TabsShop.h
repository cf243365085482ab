#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// On the menu's main camera, beside BuyUpdate: switches between the workshop's two tabs
// and the shop page, and between the shop page's three scrolls. What is shown is the
// whole state; each operation is one tab button.
class TabsShop : public platform::Component {
public:
    platform::ObjectRef player;  // the preview fighter, with SettingPlayer and its animator
    platform::ObjectRef TabsCharacter;
    platform::ObjectRef TabsAbilities;
    platform::ObjectRef ShopTabs;
    platform::ObjectRef ScrollUpdate;
    platform::ObjectRef ScrollCoin;
    platform::ObjectRef ScrollRedCoin;

    static void Describe(platform::Schema<TabsShop>& s);

    void OnStart() override;

    void OpenCharacter();
    void OpenAbilities();
    void OpenShopTabs();
    void OpenTabsUpdate();
    void OpenTabsCoin();
    void OpenTabsRedCoin();

private:
    void Trigger(const char* name);
    void RunPreviewView(const char* view);
    void UpgradeViews();
};
