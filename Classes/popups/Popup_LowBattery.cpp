/*
 * Shows the low battery message and leads either to the item shop or back. The title and the
 * fading text are set up in initObject; the two buttons follow from finishedMove, so their
 * pointers are null before the title has landed. Both answers close the popup through g_gameScene
 * and do nothing when there is no scene.
 */
#include "popups/Popup_LowBattery.h"

#include "Lib/common/UtilFunc.h"
#include "app/LocalizedString.h"
#include "scene/GameScene.h"

#include "engine/Label.h"
#include "engine/Sprite.h"

using namespace engine;

Popup_LowBattery* Popup_LowBattery::allocObject() {
    auto* popup = new Popup_LowBattery();
    popup->initObject();
    return autoreleased(popup);
}

void Popup_LowBattery::initObject() {
    initPopup(POPUP_LOW_BATTERY);
    const Size win = getContentSize();
    Sprite* title = slideInTitle("lowbattery_txt_lowbattery", win.height / 2 + 260);
    Label* text = makeFadingText(getLocalizedString("lowbattery_desc"), 48);
    // The text hangs from the title, so the title is made first. Both are anchored at their bottom
    // centre: with the title at 800 and a text 60 high the text stands at 700, its top 40 below
    // the title.
    text->setPosition(win.width / 2, title->getPositionY() - text->getContentSize().height - 40);
    addChild(text);
}

void Popup_LowBattery::finishedMove(Node* sender, Sprite* title) {
    // The shop button starts as soon as the title lands, cancel 0.2 s later.
    landTitle(title, {[this] { startItemShopButtonAnimation(); }, [this] { startCancelButtonAnimation(); }},
              0);
}

void Popup_LowBattery::startItemShopButtonAnimation() {
    const Size win = getContentSize();
    // Anchored at its right edge, 120 left of the centre, while cancel is anchored at its left
    // edge, 120 right of it. The space between them thus stays 240 however wide the pictures are.
    _itemShopButton = dropButton({"itemshop_btn_itemshop",
                                  "itemshop",
                                  {1, 0.5f},
                                  {win.width / 2 - 120, win.height / 2 - 200},
                                  [this](Node* sender) { selectorItemShopButton(sender); },
                                  [this] { selectorItemShopButtonAnimation0(); },
                                  [this] { selectorItemShopButtonAnimation1(); }});
}

void Popup_LowBattery::selectorItemShopButtonAnimation0() {
    _itemShopButton->setSelected(true);
}

void Popup_LowBattery::selectorItemShopButtonAnimation1() {
    _itemShopButton->setSelected(false);
}

void Popup_LowBattery::selectorItemShopButton(Node* sender) {
    // Kept in a local because hiding may destroy this popup before the shop is opened.
    GameScene* scene = g_gameScene;
    if (!scene)
        return;
    // Closed first, so the shop remembers the popup status from before this popup.
    scene->hideLowBatteryPopup();
    scene->showItemShopPopup();
}

void Popup_LowBattery::startCancelButtonAnimation() {
    const Size win = getContentSize();
    _cancelButton = dropButton({"exitgame_btn_cancel",
                                "cancel",
                                {0, 0.5f},
                                {win.width / 2 + 120, win.height / 2 - 200},
                                [this](Node* sender) { selectorCancelButton(sender); },
                                [this] { selectorCancelButtonAnimation0(); },
                                [this] { selectorCancelButtonAnimation1(); }});
}

void Popup_LowBattery::selectorCancelButtonAnimation0() {
    _cancelButton->setSelected(true);
}

void Popup_LowBattery::selectorCancelButtonAnimation1() {
    _cancelButton->setSelected(false);
}

void Popup_LowBattery::selectorCancelButton(Node* sender) {
    if (GameScene* scene = g_gameScene)
        scene->hideLowBatteryPopup();
}
