#include "shop/ShopComponents.h"

#include "platform/engine/ComponentRegistry.h"

// One line per component class; the workshop's and the shop page's are kept in
// separate blocks so that each grows on its own.
void RegisterShopComponents(platform::ComponentRegistry& registry) {
    // Workshop
    (void)registry;

    // Shop page, tabs and wheel
}
