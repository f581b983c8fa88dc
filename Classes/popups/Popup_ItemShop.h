#pragma once

#include "popups/PopupBase.h"

// Placeholder of the popup: it keeps the popup status while it is open; its pictures and buttons come later.
class Popup_ItemShop : public PopupBase {
public:
    static Popup_ItemShop* allocObject();
    void reFlashItemCards() {}
    void reFlashEquipment() {}

private:
    Popup_ItemShop() = default;
};
