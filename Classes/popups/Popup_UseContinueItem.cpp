#include "popups/Popup_UseContinueItem.h"

#include "scene/GameScene.h"

Popup_UseContinueItem* Popup_UseContinueItem::allocObject() {
    auto* popup = new Popup_UseContinueItem();
    popup->initPopup(POPUP_USE_CONTINUE_ITEM);
    return engine::autoreleased(popup);
}

void Popup_UseContinueItem::selectorCancelButton(engine::Node* sender) {
    if (GameScene* scene = g_gameScene)
        scene->hideUseContinueItemPopup();
}
