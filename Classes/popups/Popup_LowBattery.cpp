#include "popups/Popup_LowBattery.h"

#include "scene/GameScene.h"

Popup_LowBattery* Popup_LowBattery::allocObject() {
    auto* popup = new Popup_LowBattery();
    popup->initPopup(POPUP_LOW_BATTERY);
    return engine::autoreleased(popup);
}
