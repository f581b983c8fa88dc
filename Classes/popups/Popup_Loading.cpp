#include "popups/Popup_Loading.h"

#include "engine/Director.h"

Popup_Loading* Popup_Loading::allocObject(const char* text) {
    auto* popup = new Popup_Loading();
    if (text)
        popup->_text = std::string(text);
    popup->setContentSize(engine::Director::getInstance()->getWinSize());
    return engine::autoreleased(popup);
}

void Popup_Loading::onExit() {
    _text.reset();
    engine::Node::onExit();
}
