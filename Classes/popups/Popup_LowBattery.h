#pragma once

#include "popups/PopupBase.h"

class UI_Button;

// Shown when a run cannot start for want of play energy and battery items: offers the item shop.
class Popup_LowBattery : public PopupBase {
public:
    static Popup_LowBattery* allocObject();

    void finishedMove(engine::Node* sender, engine::Sprite* title) override;

    void startItemShopButtonAnimation();
    void selectorItemShopButtonAnimation0();
    void selectorItemShopButtonAnimation1();
    void selectorItemShopButton(engine::Node* sender);
    void startCancelButtonAnimation();
    void selectorCancelButtonAnimation0();
    void selectorCancelButtonAnimation1();
    void selectorCancelButton(engine::Node* sender);

private:
    Popup_LowBattery() = default;
    void initObject();

    UI_Button* _itemShopButton = nullptr; // children, owned by the scene graph
    UI_Button* _cancelButton = nullptr;
};
