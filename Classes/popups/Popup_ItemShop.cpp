/*
 * Lays out the shop from the bottom up: the equipment row first, then a strip of cards in the
 * height that is left below the close button. Cards are made from the catalog and kept by slot in
 * _cards, while only the displayed ones enter the scroll view. After a change the owner calls
 * reFlashItemCards and reFlashEquipment, which update the cards in place but rebuild the row. The
 * UI status noted at opening decides in onExit whether the run resumes.
 */
#include "popups/Popup_ItemShop.h"

#include "Lib/common/UtilFunc.h"
#include "data/BaseData.h"
#include "data/BaseDataInappInfo.h"
#include "data/InappInfo.h"
#include "popups/ItemCard.h"
#include "scene/GameScene.h"
#include "widgets/UI_Button.h"

#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <algorithm>

using namespace engine;

namespace {

// In popup units between the scaled cards; the gap itself is not scaled.
constexpr float kCardGap = 20;
// The strip's backing, in the look of the equipment row: near-black with a mint rule along each edge. It
// is nearly opaque so that the dial cannot show behind the cards' texts, the red count included.
const Color4B kBackingColour{4, 12, 10, 245};
const Color4B kRuleColour{158, 255, 199, 255};
constexpr float kBackingMargin = 30;
constexpr float kRuleHeight = 3;

} // namespace

Popup_ItemShop* Popup_ItemShop::allocObject() {
    auto* popup = new Popup_ItemShop();
    popup->initObject();
    return autoreleased(popup);
}

void Popup_ItemShop::initObject() {
    // Without a scene the splash status stands in, which can never satisfy the test for a running
    // game in onExit.
    _openingUiStatus = g_gameScene ? g_gameScene->getUiStatus() : UI_STATUS_SPLASH;
    initPopup(POPUP_ITEM_SHOP);
    const Size win = getContentSize();

    _closeButton = UI_Button::allocUI_ButtonWithImage(
        "itemshop_btn_exit", [this](Node* sender) { selectorCloseButton(sender); }, "");
    _closeButton->setName("exit");
    const Size close = _closeButton->getContentSize();
    _closeButton->setAnchorPoint({0.5f, 0.5f});
    _closeButton->setPosition(win.width - close.width / 2 - 40, win.height - close.height / 2 - 20);
    addChild(_closeButton);

    // Must precede buildStrip, which reads the row's height from _equipment.
    reFlashEquipment();
    const float rowHeight = _equipment->getContentSize().height;
    // With a window 1080 high, a row of 120 and a button of 100 the strip gets 700. It starts 80
    // above the row and ends 60 below the button, of which the backing takes 30. A window too low
    // for this gives 0, not a negative height.
    buildStrip(std::max(0.0f, win.height - rowHeight - close.height - 160));
}

void Popup_ItemShop::buildStrip(float height) {
    const Size win = getContentSize();
    const float rowHeight = _equipment->getContentSize().height;
    Layer* container = Layer::create();
    container->setAnchorPoint({0, 0});
    // Cards are scaled evenly so that their height fills the strip; their width follows.
    const float scale = height / ItemCard::kHeight;
    float x = 0;
    BaseDataInappInfo* catalog = g_baseData ? g_baseData->getBaseDataInappInfo() : nullptr;
    if (catalog) {
        for (const RefPtr<InappInfo>& entry : catalog->getInappInfos()) {
            const long slot = entry->getIndex();
            // The index is used directly on _cards, so an entry outside the slot range is passed
            // over.
            if (slot < 0 || slot >= User::kSlotCount)
                continue;
            ItemCard* card = ItemCard::allocObject(slot);
            if (!card)
                continue;
            _cards[static_cast<size_t>(slot)] = card;
            card->setAnchorPoint({0, 0});
            card->setScale(scale);
            card->setPosition(x, 0);
            // A hidden card gets no parent and does not advance x, so it leaves no hole in the
            // strip.
            if (entry->isDisplay()) {
                container->addChild(card);
                x += ItemCard::kWidth * scale + kCardGap;
            }
        }
    }
    // Takes off the gap after the last card: three cards 300 wide after scaling bring x to 960 and
    // the content to 940. With no cards x is 0 and the clamp prevents a width of -20.
    container->setContentSize(Size(std::max(0.0f, x - kCardGap), height));

    addStripBacking(rowHeight + 80, height);
    // The view is 100 narrower than the window on each side, which leaves room for the arrows.
    _scrollView = ScrollView::create(Size(win.width - 200, height), container);
    _scrollView->setDirection(ScrollView::Direction::Horizontal);
    _scrollView->setContentOffset({0, 0});
    _scrollView->setPosition(100, rowHeight + 80);
    _scrollView->setDelegate(this);
    addChild(_scrollView);

    // Centres both arrows on the strip. They are plain sprites without a handler, hints rather
    // than buttons.
    const float arrowY = _scrollView->getPositionY() + height / 2;
    Sprite* left = Sprite::createWithSpriteFrameName("itemshop_btn_left.png");
    left->setAnchorPoint({0, 0.5f});
    left->setPosition(18, arrowY);
    addChild(left);
    Sprite* right = Sprite::createWithSpriteFrameName("itemshop_btn_right.png");
    right->setAnchorPoint({1, 0.5f});
    right->setPosition(win.width - 18, arrowY);
    addChild(right);
}

void Popup_ItemShop::addStripBacking(float y, float height) {
    const float width = getContentSize().width;
    // The margin counts twice, above and below: for y 200 and height 700 the band runs from 170 to
    // 930. The rules lie inside it, at 0 and 757 of its 760.
    LayerColor* backing = LayerColor::create(kBackingColour, width, height + 2 * kBackingMargin);
    backing->setName("stripBacking");
    backing->setPosition(0, y - kBackingMargin);
    for (const float ruleY : {0.0f, height + 2 * kBackingMargin - kRuleHeight}) {
        LayerColor* rule = LayerColor::create(kRuleColour, width, kRuleHeight);
        rule->setPosition(0, ruleY);
        backing->addChild(rule);
    }
    addChild(backing);
}

ItemCard* Popup_ItemShop::getItemCard(long slot) const {
    // The array's operator[] checks nothing, so the range is tested here.
    if (slot < 0 || slot >= User::kSlotCount)
        return nullptr;
    return _cards[static_cast<size_t>(slot)].get();
}

// Walks _cards and not the strip, so cards that are not displayed stay current as well.
void Popup_ItemShop::reFlashItemCards() {
    for (const RefPtr<ItemCard>& card : _cards)
        if (card)
            card->reflashItemCard();
}

// Builds a new node on each call, so a pointer taken earlier from getEquipment must not be used
// afterwards.
void Popup_ItemShop::reFlashEquipment() {
    const Size win = getContentSize();
    removeChildAndForget(_equipment);
    _equipment = Node::create();
    _equipment->setAnchorPoint({0, 0});

    Sprite* line = Sprite::createWithSpriteFrameName("itemshop_equipment_blackline.png");
    line->setAnchorPoint({0, 0});
    // Only the line is stretched; the caption and the items are its siblings, not its children,
    // and keep their proportions.
    line->setScaleX(win.width);
    _equipment->addChild(line);
    const float rowHeight = line->getContentSize().height;
    _equipment->setContentSize(Size(win.width, rowHeight));

    Sprite* caption = Sprite::createWithSpriteFrameName("itemshop_equipment_subject.png");
    caption->setAnchorPoint({0, 0});
    caption->setPosition(0, 0);
    _equipment->addChild(caption);

    float x = caption->getPositionX() + caption->getContentSize().width + 20;
    for (int slot = 0; slot < User::kSlotCount; ++slot) {
        // Without a user no slot counts as used, and the row shows just its caption.
        if (!g_user || !g_user->isUsedItem(slot))
            continue;
        Sprite* item = Sprite::createWithSpriteFrameName(ItemCard::pictureFrameName(slot));
        const float height = item->getContentSize().height;
        // Leaves 10 above and below the item: in a row of 120 a picture 200 high is scaled by 100
        // / 200 = 0.5.
        const float scale = height > 0 ? (rowHeight - 20) / height : 1;
        item->setAnchorPoint({0, 0});
        item->setPosition(x, 10);
        item->setScale(scale);
        _equipment->addChild(item);
        // The content size ignores the scale, so it is applied here: a picture 160 wide at 0.5
        // moves x by 80 + 20 = 100.
        x += item->getContentSize().width * scale + 20;
    }
    addChild(_equipment);
}

void Popup_ItemShop::selectorCloseButton(Node* sender) {
    // Through the scene, so it forgets this popup as it goes.
    if (GameScene* scene = g_gameScene)
        scene->hideItemShopPopup();
}

void Popup_ItemShop::onExit() {
    PopupBase::onExit();
    GameScene* scene = g_gameScene;
    // Both tests are needed: a shop opened outside a run has nothing to resume, and a run that
    // left the play status while the shop was open must not be started again.
    if (scene && _openingUiStatus == UI_STATUS_PLAY && scene->getUiStatus() == UI_STATUS_PLAY)
        scene->resumeGame();
}
