#pragma once

#include "popups/PopupBase.h"

class UI_Button;

// Asks a player who never signed in to sign in with the game service.
class Popup_SignIn : public PopupBase {
public:
    static Popup_SignIn* allocObject();

    void finishedMove(engine::Node* sender, engine::Sprite* title) override;

    void startSignInButtonAnimation();
    void selectorSignInButtonAnimation0();
    void selectorSignInButtonAnimation1();
    void selectorSignInButton(engine::Node* sender);
    void startCancelButtonAnimation();
    void selectorCancelButtonAnimation0();
    void selectorCancelButtonAnimation1();
    void selectorCancelButton(engine::Node* sender);

private:
    Popup_SignIn() = default;
    void initObject();

    UI_Button* _signInButton = nullptr; // children, owned by the scene graph
    UI_Button* _cancelButton = nullptr;
};
