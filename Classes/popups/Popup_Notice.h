#pragma once

#include "popups/PopupBase.h"
#include "widgets/NodeHandler.h"

#include <string>

// A one-button message. With a handler the button calls only the handler; without one it closes the notice.
class Popup_Notice : public PopupBase {
public:
    static Popup_Notice* allocObject(const std::string& text, NodeHandler handler);

    const std::string& getText() const { return _text; }
    void selectorCloseButton(engine::Node* sender);

private:
    Popup_Notice() = default;
    std::string _text;
    NodeHandler _handler;
};
