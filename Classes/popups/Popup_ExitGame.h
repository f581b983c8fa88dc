#pragma once

#include "popups/PopupBase.h"

class UI_Button;

// Asks whether to leave the game: exit, cancel, or rate the app; two banners at the bottom open the store
// pages of the sibling apps.
class Popup_ExitGame : public PopupBase {
public:
    static constexpr const char* kDialFacePackageId = "com.tandora.dialface.rovix";
    static constexpr const char* kLcdWristPackageId = "com.tandora.lcdwrist.rovix";

    static Popup_ExitGame* allocObject();

    void finishedMove(engine::Node* sender, engine::Sprite* title) override;

    void startExitButtonAnimation();
    void selectorExitButtonAnimation0();
    void selectorExitButtonAnimation1();
    void selectorExitGameButton(engine::Node* sender);
    void startCancelButtonAnimation();
    void selectorCancelButtonAnimation0();
    void selectorCancelButtonAnimation1();
    void selectorCancelButton(engine::Node* sender);
    void startRateButtonAnimation();
    void selectorRateButtonAnimation0();
    void selectorRateButtonAnimation1();
    void selectorRateButton(engine::Node* sender);
    void selectorGooglePlayForPackage(engine::Node* sender, const char* packageId);

protected:
    // The banners are large pictures: their textures are dropped when the popup leaves.
    void onExit() override;

private:
    Popup_ExitGame() = default;
    void initObject();
    UI_Button* addBanner(const char* name, float x, const char* packageId);

    UI_Button* _exitButton = nullptr; // children, owned by the scene graph
    UI_Button* _cancelButton = nullptr;
    UI_Button* _rateButton = nullptr;
    UI_Button* _dialFaceBanner = nullptr;
    UI_Button* _lcdWristBanner = nullptr;
};
