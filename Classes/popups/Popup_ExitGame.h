#pragma once

#include "popups/PopupBase.h"

// Placeholder of the popup: it keeps the popup status while it is open; its pictures and buttons come later.
class Popup_ExitGame : public PopupBase {
public:
    static Popup_ExitGame* allocObject();

private:
    Popup_ExitGame() = default;
};
