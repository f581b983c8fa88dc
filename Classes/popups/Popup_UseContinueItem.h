#pragma once

#include "popups/PopupBase.h"

// Placeholder of the popup: it keeps the popup status while it is open; its pictures and buttons come later.
class Popup_UseContinueItem : public PopupBase {
public:
    static Popup_UseContinueItem* allocObject();
    // Declines the continue: the run ends.
    void selectorCancelButton(engine::Node* sender);

private:
    Popup_UseContinueItem() = default;
};
