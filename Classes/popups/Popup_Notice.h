#pragma once

#include "popups/PopupBase.h"
#include "widgets/NodeHandler.h"

#include <string>

class UI_Button;

// A one-button message. With a handler the button calls only the handler (the notice stays up until the
// handler or the back key removes it); without one the button closes the notice.
class Popup_Notice : public PopupBase {
public:
    // `text` is shown as given (callers pass localized texts); `handler` may be empty.
    static Popup_Notice* allocObject(const std::string& text, NodeHandler handler);

    const std::string& getText() const { return _text; }
    void finishedMove(engine::Node* sender, engine::Sprite* title) override;

    void startCloseButtonAnimation();
    void selectorCloseButtonAnimation0();
    void selectorCloseButtonAnimation1();
    void selectorCloseButton(engine::Node* sender);

private:
    Popup_Notice() = default;
    void initObject(const std::string& text, NodeHandler handler);

    std::string _text;
    NodeHandler _handler;
    UI_Button* _closeButton = nullptr; // child, owned by the scene graph
};
