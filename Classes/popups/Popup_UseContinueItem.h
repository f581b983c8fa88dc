#pragma once

#include "popups/PopupBase.h"

namespace engine {
class Label;
}

class UI_Button;

// Offered after a crash while the continue item in use allows another continue: shows the item and asks
// whether to spend one. Using it revives the run once the record is saved; cancelling ends the run.
class Popup_UseContinueItem : public PopupBase {
public:
    static Popup_UseContinueItem* allocObject();

    void finishedMove(engine::Node* sender, engine::Sprite* title) override;

    void startUseItemButtonAnimation();
    void selectorUseItemButtonAnimation0();
    void selectorUseItemButtonAnimation1();
    void selectorUseItemButton(engine::Node* sender);
    void startCancelButtonAnimation();
    void selectorCancelButtonAnimation0();
    void selectorCancelButtonAnimation1();
    // Declines the continue: the run ends and the rankings are shown.
    void selectorCancelButton(engine::Node* sender);

    // "<name> (<count text>)" for the continue item in use, with the shop's count text.
    static std::string makeItemName();
    engine::Label* getNameLabel() const { return _nameLabel; }

private:
    Popup_UseContinueItem() = default;
    void initObject();
    engine::Node* makePanel(const engine::Size& win);

    engine::Node* _content = nullptr; // children, owned by the scene graph
    engine::Label* _nameLabel = nullptr;
    UI_Button* _useItemButton = nullptr;
    UI_Button* _cancelButton = nullptr;
};
