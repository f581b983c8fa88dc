#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"

#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

class InappInfo;
class UI_Button;

// One card of the item shop: the picture, description and type of a catalog item, how many the player
// holds, a button to get it and one to use (equip) it, and a tag while it is in use. Getting an item grants
// it at once; the card shows the grant when the save's answer refreshes it.
class ItemCard : public engine::Node {
public:
    static constexpr float kWidth = 422;
    static constexpr float kHeight = 1010;
    // The store pages the two link cards open.
    static constexpr const char* kLcdWristPackageId = "com.tandora.lcdwrist.rovix";
    static constexpr const char* kDialFacePackageId = "com.tandora.dialface.rovix";

    // A card for the catalog entry of `slot`; null when the catalog has no such entry.
    static ItemCard* allocObject(long slot);
    // The sprite frame of the item picture of `slot`, "itemshop_item_<slot, two digits>.png".
    static std::string pictureFrameName(long slot);
    // How many of a catalog item the player holds, as the shop and the continue offer show it: "∞" for a
    // free item and for an unlimited one that is held, else "<count> EA" (also when there is no entry).
    static std::string countText(const InappInfo* entry, long count);

    // Brings the buttons, the count and its colour, and the used tag up to date with the record.
    void reflashItemCard();
    std::string getPrice() const;
    bool isPriceFree() const;

    void selectorBuyButton(engine::Node* sender);
    void selectorUseButton(engine::Node* sender);

    long getSlot() const { return _slot; }
    InappInfo* getEntry() const { return _entry.get(); }
    UI_Button* getBuyButton() const { return _buyButton; }
    UI_Button* getUseButton() const { return _useButton; }
    engine::Label* getCountLabel() const { return _countLabel; }
    engine::Sprite* getUsedTag() const { return _usedTag; }

private:
    ItemCard() = default;
    bool initObject(long slot);
    // Anchors the node at its bottom centre on the stack at height `y` and returns the next free height.
    float stack(engine::Node* node, float y);
    // Held for good: free, or unlimited and held.
    static bool isOwned(const InappInfo& entry, long count);
    // A skin may not change while a run is on, also while it waits under the options.
    static bool isRunOnScreen();

    long _slot = 0;
    engine::RefPtr<InappInfo> _entry; // shared with the catalog, so a card outlives a refetch safely
    UI_Button* _buyButton = nullptr;  // children, owned by the scene graph
    UI_Button* _useButton = nullptr;
    engine::Label* _countLabel = nullptr;
    engine::Sprite* _usedTag = nullptr;
};
