/*
 * Builds a shop card for one catalog slot and turns its buttons into changes of the player's
 * record. initObject lays the parts out once, and reflashItemCard then sets whatever depends on
 * the record. A press changes g_user first and then saves it, as the save sends the record as it
 * stands at that moment. The card does not redraw itself after a press: the answer to the save
 * makes User refresh the cards through the scene.
 */
#include "popups/ItemCard.h"

#include "Lib/common/UtilFunc.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/BaseDataInappInfo.h"
#include "data/InappInfo.h"
#include "data/User.h"
#include "popups/PopupBase.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/UI_OptionScreen.h"
#include "watch/UI_Watch.h"
#include "widgets/UI_Button.h"
#include "widgets/UI_Label.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

using namespace engine;

namespace {

constexpr float kGap = 30;
constexpr float kLabelSize = 52;
const Color4B kRed{255, 0, 0, 255};
const Color4B kYellow{255, 255, 0, 255};
const Color4B kGoldYellow{255, 249, 95, 255};

Label* makeCardLabel(const std::string& text) {
    Label* label = PopupBase::makeFittedLabel(text, kLabelSize, ItemCard::kWidth);
    label->enableShadow(Color4B::BLACK, Size(2, -2));
    return label;
}

InappInfo* entryOfSlot(long slot) {
    BaseDataInappInfo* catalog = g_baseData ? g_baseData->getBaseDataInappInfo() : nullptr;
    return catalog ? catalog->getInappInfo(slot) : nullptr;
}

} // namespace

ItemCard* ItemCard::allocObject(long slot) {
    auto* card = new ItemCard();
    // Deleted directly because the card has not been autoreleased yet; doing both would free it
    // twice.
    if (!card->initObject(slot)) {
        delete card;
        return nullptr;
    }
    return autoreleased(card);
}

// Stacks the card from the bottom up: buy button, use button, count, type. `y` carries the next
// free height from one part to the next.
bool ItemCard::initObject(long slot) {
    _slot = slot;
    _entry = entryOfSlot(slot);
    if (!_entry)
        return false;
    setContentSize(Size(kWidth, kHeight));
    const int type = _entry->getItemType();
    float y = 0;

    const std::string price = isPriceFree() ? "Free" : getPrice();
    _buyButton = UI_Button::allocUI_ButtonWithImage(
        "itemshop_btn_buy", [this](Node* sender) { selectorBuyButton(sender); }, price.c_str());
    _buyButton->setName("buy");
    if (isPriceFree())
        _buyButton->setDisable();
    y = stack(_buyButton, y);

    _useButton = UI_Button::allocUI_ButtonWithImage(
        "itemshop_btn_use", [this](Node* sender) { selectorUseButton(sender); }, "Use");
    _useButton->setName("use");
    // Link cards have nothing to use or count. Both parts are hidden but still stacked, so the
    // type label keeps its place above them.
    _useButton->setVisible(type != ITEM_TYPE_LINK);
    y = stack(_useButton, y);

    _countLabel = makeCardLabel(countText(_entry.get(), g_user ? g_user->getItemCount(_slot) : 0));
    _countLabel->setVisible(type != ITEM_TYPE_LINK);
    y = stack(_countLabel, y);

    Label* typeLabel = makeCardLabel(getLocalizedString(formatString("item_type_%03d", type).c_str()));
    typeLabel->setTextColor(kGoldYellow);
    // The returned height is dropped, since the description and picture above sit at fixed
    // heights.
    stack(typeLabel, y);

    const std::string desc = _entry->getDesc().value_or("");
    // The width is fixed and a height of 0 lets the text wrap to as many lines as it needs.
    // Anchored at its middle, a longer text grows both up and down from 564.
    Label* descLabel = UI_Label::createDetail(desc.c_str(), kLabelSize, Size(kWidth, 0),
                                              TextHAlignment::CENTER, TextVAlignment::CENTER);
    descLabel->enableShadow(Color4B::BLACK, Size(2, -2));
    descLabel->setTextColor(Color4B::WHITE);
    descLabel->setAnchorPoint({0.5f, 0.5f});
    descLabel->setPosition(kWidth / 2, 564);
    addChild(descLabel);

    Sprite* picture = Sprite::createWithSpriteFrameName(pictureFrameName(slot));
    picture->setAnchorPoint({0.5f, 0});
    picture->setPosition(kWidth / 2, 688);
    addChild(picture);

    _usedTag = Sprite::createWithSpriteFrameName("itemshop_tag_used.png");
    // Anchored by its top left corner, which is put on the card's own.
    _usedTag->setAnchorPoint({0, 1});
    _usedTag->setPosition(0, kHeight);
    addChild(_usedTag);

    // Comes last because it uses both buttons, the count label and the tag, which must exist by
    // then.
    reflashItemCard();
    return true;
}

std::string ItemCard::pictureFrameName(long slot) {
    return formatString("itemshop_item_%02ld.png", slot);
}

float ItemCard::stack(Node* node, float y) {
    node->setAnchorPoint({0.5f, 0});
    node->setPosition(kWidth / 2, y);
    addChild(node);
    // A node 100 high placed at 0 makes the next one start at 130, with the gap of 30 included.
    return y + node->getContentSize().height + kGap;
}

std::string ItemCard::getPrice() const {
    return _entry->getPrice().value_or("");
}

bool ItemCard::isPriceFree() const {
    return _entry->isFree();
}

// An unlimited item with count 1 is owned and shows "∞"; with count 0 it is not, and shows "0 EA".
// A free item is owned at any count. Counted items never are, so they can be bought again.
bool ItemCard::isOwned(const InappInfo& entry, long count) {
    return (entry.isInfinity() && count > 0) || entry.isFree();
}

std::string ItemCard::countText(const InappInfo* entry, long count) {
    if (entry && isOwned(*entry, count))
        return "∞";
    return formatString("%ld EA", count);
}

void ItemCard::reflashItemCard() {
    const int count = g_user ? g_user->getItemCount(_slot) : 0;
    const bool used = g_user && g_user->isUsedItem(_slot);
    // An item already in use cannot be chosen again; otherwise it must be free or held at least
    // once.
    if (used)
        _useButton->setDisable();
    else if (_entry->isFree() || count >= 1)
        _useButton->setEnable();
    else
        _useButton->setDisable();
    if (isOwned(*_entry, count))
        _buyButton->setDisable();
    else
        _buyButton->setEnable();
    _countLabel->setString(countText(_entry.get(), count));
    _countLabel->setTextColor(count > 0 || _entry->isFree() ? kYellow : kRed);
    _usedTag->setVisible(used);
}

void ItemCard::selectorBuyButton(Node* sender) {
    if (_entry->getItemType() == ITEM_TYPE_LINK) {
        // Only slots 0 and 14 have a store page; a link item in another slot does nothing. Links
        // never reach the purchase code below.
        const char* packageId = _slot == 0 ? kLcdWristPackageId : _slot == 14 ? kDialFacePackageId : nullptr;
        if (packageId && g_gameScene)
            g_gameScene->selectorWatchButton(this, packageId);
        return;
    }
    if (!g_user)
        return;
    // Granted at once; the save's answer refreshes the cards and the equipment row.
    g_user->updateData(_entry->getId().c_str());
    g_user->saveData(nullptr);
}

// A run counts as on screen while it is played and also when the options were opened from it. In
// the second case the status is that of the options, so the screen that opened them tells: the
// cast gives null unless that was the play screen.
bool ItemCard::isRunOnScreen() {
    GameScene* scene = g_gameScene;
    if (!scene)
        return false;
    if (scene->getUiStatus() == UI_STATUS_PLAY)
        return true;
    UI_Watch* watch = scene->getUiWatch();
    UI_OptionScreen* option = watch ? watch->getUiOptionScreen() : nullptr;
    return scene->getUiStatus() == UI_STATUS_OPTION && option &&
           dynamic_cast<UI_PlayScreen*>(option->getSender()) != nullptr;
}

void ItemCard::selectorUseButton(Node* sender) {
    if (!g_user)
        return;
    const int type = _entry->getItemType();
    if (type == ITEM_TYPE_CONTINUE || type == ITEM_TYPE_BATTERY) {
        // Takes the used flag away from the type's other items, so one continue and one battery
        // can be in use side by side.
        g_user->setUsedItem(type, _slot, true);
    } else if (type == ITEM_TYPE_SKIN) {
        if (isRunOnScreen()) {
            if (g_gameScene)
                g_gameScene->showNoticePopup(getLocalizedString("noti_not_change_skin"), nullptr);
        } else {
            g_user->setUsedItem(ITEM_TYPE_SKIN, _slot, true);
            // User writes the same key after a load, so both places must keep storing a slot
            // number there.
            UserDefault::getInstance()->setIntegerForKey("SKIN_ITEM_INDEX", static_cast<int>(_slot));
            if (g_gameScene && g_gameScene->getUiWatch())
                g_gameScene->getUiWatch()->changeWatchFace();
        }
    }
    // The used tag and buttons change when this save is answered, whether it succeeded or not.
    g_user->saveData(nullptr);
}
