#pragma once

#include "data/User.h"
#include "popups/PopupBase.h"

#include "engine/Ref.h"
#include "engine/ScrollView.h"

#include <array>

class ItemCard;
class UI_Button;

// The item shop: a strip of item cards that a finger drags sideways, and a row at the bottom with the items
// in use. Opening it during a run pauses the run; the run goes on when the shop leaves.
class Popup_ItemShop : public PopupBase, public engine::ScrollViewDelegate {
public:
    static Popup_ItemShop* allocObject();

    void reFlashItemCards();
    void reFlashEquipment();
    void selectorCloseButton(engine::Node* sender);

    // The card of a catalog slot, shown or not; null for a slot without an entry.
    ItemCard* getItemCard(long slot) const;
    engine::ScrollView* getScrollView() const { return _scrollView; }
    engine::Node* getEquipment() const { return _equipment; }
    UI_Button* getCloseButton() const { return _closeButton; }

protected:
    void onExit() override;

private:
    Popup_ItemShop() = default;
    void initObject();
    void buildStrip(float height);
    // A dark band behind the strip from `y` up, `height` tall and a margin more on each side.
    void addStripBacking(float y, float height);

    int _openingUiStatus = 0;
    // Every card, also those whose entry is not displayed: those are in no parent, so held here.
    std::array<engine::RefPtr<ItemCard>, User::kSlotCount> _cards;
    engine::Node* _equipment = nullptr; // children, owned by the scene graph
    engine::ScrollView* _scrollView = nullptr;
    UI_Button* _closeButton = nullptr;
};
