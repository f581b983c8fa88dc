#include "popups/Popup_ItemShop.h"

#include "scene/GameScene.h"

Popup_ItemShop* Popup_ItemShop::allocObject() {
    auto* popup = new Popup_ItemShop();
    popup->initPopup(POPUP_ITEM_SHOP);
    return engine::autoreleased(popup);
}
