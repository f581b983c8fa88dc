#include "popups/Popup_Notice.h"

#include "scene/GameScene.h"

#include "engine/ActionInstant.h"

Popup_Notice* Popup_Notice::allocObject(const std::string& text, NodeHandler handler) {
    auto* popup = new Popup_Notice();
    popup->initPopup(POPUP_NOTICE);
    popup->_text = text;
    popup->_handler = std::move(handler);
    return engine::autoreleased(popup);
}

void Popup_Notice::selectorCloseButton(engine::Node* sender) {
    if (_handler) {
        NodeHandler handler = _handler; // the handler may remove this notice
        handler(sender);
    } else if (GameScene* scene = g_gameScene) {
        scene->hideNoticePopup();
    }
}
