#pragma once

#include "popups/PopupBase.h"

// Placeholder of the popup: it keeps the popup status while it is open; its pictures and buttons come later.
class Popup_SignIn : public PopupBase {
public:
    static Popup_SignIn* allocObject();

private:
    Popup_SignIn() = default;
};
