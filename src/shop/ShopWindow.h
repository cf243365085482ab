#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// The menu's shop screen as a whole: the column's cards open it, its close button and
// the back key close it. The tabs inside it are TabsShop's. Closing hides the screen a
// moment later, as the menu's panels do, so the back key that closed it raises nothing
// else in the same frame.
class ShopWindow : public platform::Component {
public:
    platform::ObjectRef screen;      // the shop screen
    platform::ObjectRef watchPanel;  // while a preview film shows, the back key closes only the film

    static void Describe(platform::Schema<ShopWindow>& s);

    void OnFixedStep() override;

    void Open();
    void Close();

private:
    void OffScreen();
};
