/*
 * Shows a message with one button, whose effect depends on whether a handler was given. The text
 * is laid out first and the title placed above it; the button appears only after finishedMove.
 */
#include "popups/Popup_Notice.h"

#include "Lib/common/UtilFunc.h"
#include "scene/GameScene.h"

#include "engine/Label.h"
#include "engine/Sprite.h"

using namespace engine;

Popup_Notice* Popup_Notice::allocObject(const std::string& text, NodeHandler handler) {
    auto* popup = new Popup_Notice();
    popup->initObject(text, std::move(handler));
    return autoreleased(popup);
}

void Popup_Notice::initObject(const std::string& text, NodeHandler handler) {
    initPopup(POPUP_NOTICE);
    _text = text;
    _handler = std::move(handler);
    const Size win = getContentSize();
    Label* label = makeFadingText(_text, 48);
    label->setPosition(win.width / 2, win.height / 2 + 100);
    addChild(label);
    // Placed from the top of the text, so a text of more lines pushes the title up: with the label
    // at 640 and 120 high the title stands at 820.
    slideInTitle("notice_txt", label->getPositionY() + label->getContentSize().height + 60);
}

void Popup_Notice::finishedMove(Node* sender, Sprite* title) {
    // The single button waits 0.2 s after the landing.
    landTitle(title, {[this] { startCloseButtonAnimation(); }}, 0.2f);
}

void Popup_Notice::startCloseButtonAnimation() {
    const Size win = getContentSize();
    _closeButton = dropButton({"exitgame_btn_yes",
                               "yes",
                               {0.5f, 0.5f},
                               {win.width / 2, win.height / 2 - 200},
                               [this](Node* sender) { selectorCloseButton(sender); },
                               [this] { selectorCloseButtonAnimation0(); },
                               [this] { selectorCloseButtonAnimation1(); }});
}

void Popup_Notice::selectorCloseButtonAnimation0() {
    _closeButton->setSelected(true);
}

void Popup_Notice::selectorCloseButtonAnimation1() {
    _closeButton->setSelected(false);
}

void Popup_Notice::selectorCloseButton(Node* sender) {
    // The handler takes precedence, and the notice is then not hidden here. With neither a handler
    // nor a scene a press does nothing.
    if (_handler) {
        NodeHandler handler = _handler; // the handler may remove this notice
        handler(sender);
    } else if (GameScene* scene = g_gameScene) {
        scene->hideNoticePopup();
    }
}
