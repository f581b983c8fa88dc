/*
 * Offers to spend a continue item after a run has failed and carries out the answer. The title and
 * the panel with the item's picture, name and count live in _content, while dropButton adds the
 * buttons to the popup itself after the landing. Yes books the item, saves, and revives the run
 * from the save's callback; cancel sets the game over status, shows the ranking and saves as well.
 * Both hide the popup first and from then on work only with the scene and g_user.
 */
#include "popups/Popup_UseContinueItem.h"

#include "Lib/common/UtilFunc.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/BaseDataInappInfo.h"
#include "data/InappInfo.h"
#include "data/User.h"
#include "popups/ItemCard.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"
#include "widgets/UI_Label.h"

#include "engine/ActionInstant.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

constexpr float kPanelHeight = 300;
constexpr float kPictureHeight = 70;
const Color4B kNameColor{0, 255, 240, 255};

} // namespace

Popup_UseContinueItem* Popup_UseContinueItem::allocObject() {
    auto* popup = new Popup_UseContinueItem();
    popup->initObject();
    return autoreleased(popup);
}

// Joins the name and the count text as "name (count)". Without a user the name is empty, the slot
// -1 and the count 0; without a catalog the entry is null, so countText must accept a null entry.
std::string Popup_UseContinueItem::makeItemName() {
    const std::string name = g_user ? g_user->getUsedItemName(ITEM_TYPE_CONTINUE) : "";
    const long slot = g_user ? g_user->getUsedItemIndex(ITEM_TYPE_CONTINUE) : -1;
    BaseDataInappInfo* catalog = g_baseData ? g_baseData->getBaseDataInappInfo() : nullptr;
    const InappInfo* entry = catalog ? catalog->getInappInfo(slot) : nullptr;
    return name + " (" + ItemCard::countText(entry, g_user ? g_user->getItemCount(slot) : 0) + ")";
}

void Popup_UseContinueItem::initObject() {
    initPopup(POPUP_USE_CONTINUE_ITEM);
    const Size win = getContentSize();
    // Fills the window from its origin, so positions inside it equal positions in the popup.
    _content = Node::create();
    _content->setAnchorPoint({0, 0});
    _content->setContentSize(win);
    _content->setPosition(0, 0);
    addChild(_content);
    slideInTitle("notice_txt", win.height / 2 + 240, _content);
    Node* panel = makePanel(win);
    // Puts the middle of the panel 100 above the middle of the window: in a window 1080 high it
    // spans 490 to 790.
    panel->setPosition(0, win.height / 2 - kPanelHeight / 2 + 100);
    _content->addChild(panel);
}

Node* Popup_UseContinueItem::makePanel(const Size& win) {
    Sprite* panel = Sprite::createWithSpriteFrameName("dot.png");
    panel->setAnchorPoint({0, 0});
    panel->setContentSize(Size(win.width, kPanelHeight));

    Sprite* row = Sprite::createWithSpriteFrameName("dot.png");
    row->setAnchorPoint({0, 0});
    Sprite* picture = Sprite::createWithSpriteFrameName(
        ItemCard::pictureFrameName(g_user ? g_user->getUsedItemIndex(ITEM_TYPE_CONTINUE) : -1));
    const Size pictureSize = picture->getContentSize();
    // Brings the picture to a height of 70: one 140 high is scaled by 0.5. A height of zero keeps
    // the scale at 1 and avoids the division.
    const float scale = pictureSize.height > 0 ? kPictureHeight / pictureSize.height : 1;
    picture->setScale(scale);
    picture->setAnchorPoint({0, 0});
    picture->setPosition(0, 0);
    // The content size does not include the scale, so the size on screen is worked out for the
    // layout below.
    const Size shown(pictureSize.width * scale, pictureSize.height * scale);
    row->addChild(picture);

    _nameLabel = UI_Label::create(makeItemName().c_str(), 48);
    _nameLabel->setAnchorPoint({0, 0.5f});
    _nameLabel->setPosition(shown.width + 10, shown.height / 2);
    _nameLabel->enableShadow(Color4B::BLACK, Size(2, -2));
    _nameLabel->setTextColor(kNameColor);
    row->addChild(_nameLabel);

    // Needs the finished label, whose width depends on the text: a picture 70 wide and a name of
    // 300 make a row of 380.
    const Size rowSize(shown.width + 10 + _nameLabel->getContentSize().width, shown.height);
    row->setContentSize(rowSize);
    // The row takes the lower half of the panel, its top 20 below the middle: 150 - 70 - 20 = 60
    // from the panel's bottom. The question starts 14 above the middle.
    row->setPosition(win.width / 2 - rowSize.width / 2, kPanelHeight / 2 - rowSize.height - 20);
    panel->addChild(row);

    // The limit leaves at least 80 free on either side; a longer translation is broken into lines
    // and grows upwards from its bottom edge.
    Label* question =
        PopupBase::makeFittedLabel(getLocalizedString("item_use_continue"), 48, win.width - 160);
    question->setAnchorPoint({0, 0});
    question->setPosition(win.width / 2 - question->getContentSize().width / 2, kPanelHeight / 2 + 14);
    question->enableShadow(Color4B::BLACK, Size(2, -2));
    panel->addChild(question);

    // The contents are faded one by one; the panel and the row behind them are not, so they are
    // there from the start.
    for (Node* node :
         {static_cast<Node*>(picture), static_cast<Node*>(_nameLabel), static_cast<Node*>(question)})
        fadeInLater(node);
    return panel;
}

void Popup_UseContinueItem::finishedMove(Node* sender, Sprite* title) {
    // Yes starts as the title lands, cancel 0.2 s later.
    landTitle(title, {[this] { startUseItemButtonAnimation(); }, [this] { startCancelButtonAnimation(); }},
              0);
}

void Popup_UseContinueItem::startUseItemButtonAnimation() {
    const Size win = getContentSize();
    // At 140 below the middle the button is centred at 400 in a window 1080 high, under the
    // panel's lower edge at 490.
    _useItemButton = dropButton({"exitgame_btn_yes",
                                 "yes",
                                 {0.5f, 0.5f},
                                 {win.width / 2 - 160, win.height / 2 - 140},
                                 [this](Node* sender) { selectorUseItemButton(sender); },
                                 [this] { selectorUseItemButtonAnimation0(); },
                                 [this] { selectorUseItemButtonAnimation1(); }});
}

void Popup_UseContinueItem::selectorUseItemButtonAnimation0() {
    _useItemButton->setSelected(true);
}

void Popup_UseContinueItem::selectorUseItemButtonAnimation1() {
    _useItemButton->setSelected(false);
}

void Popup_UseContinueItem::selectorUseItemButton(Node* sender) {
    GameScene* scene = g_gameScene;
    if (!scene)
        return;
    // Hidden before anything is spent, so the button cannot be pressed a second time while the
    // save runs.
    scene->hideUseContinueItemPopup();
    if (!g_user)
        return;
    // Both counts change before saveData is called, so that the save covers the continue and the
    // spent item together.
    g_user->retainContinueCount();
    g_user->releaseUsedItemCount(ITEM_TYPE_CONTINUE);
    // The run is revived only once the server has the spent item.
    g_user->saveData(CallFunc::create([] {
        // The callback captures nothing and looks the scene up again, because this popup is
        // already hidden and the scene may be gone when the save ends.
        if (GameScene* current = g_gameScene)
            current->showContinueItemUseAnimation(current);
    }));
}

void Popup_UseContinueItem::startCancelButtonAnimation() {
    const Size win = getContentSize();
    _cancelButton = dropButton({"exitgame_btn_cancel",
                                "cancel",
                                {0.5f, 0.5f},
                                {win.width / 2 + 160, win.height / 2 - 140},
                                [this](Node* sender) { selectorCancelButton(sender); },
                                [this] { selectorCancelButtonAnimation0(); },
                                [this] { selectorCancelButtonAnimation1(); }});
}

void Popup_UseContinueItem::selectorCancelButtonAnimation0() {
    _cancelButton->setSelected(true);
}

void Popup_UseContinueItem::selectorCancelButtonAnimation1() {
    _cancelButton->setSelected(false);
}

// Declining ends the run: no item is spent, and the status changes before the watch switches to
// the ranking.
void Popup_UseContinueItem::selectorCancelButton(Node* sender) {
    GameScene* scene = g_gameScene;
    if (!scene)
        return;
    scene->hideUseContinueItemPopup();
    scene->setUiStatus(UI_STATUS_GAME_OVER);
    // A missing watch skips only the screens; the save below still takes place.
    if (UI_Watch* watch = scene->getUiWatch()) {
        watch->hideCreakScreen();
        watch->showRankingScreen();
    }
    if (g_user)
        g_user->saveData(nullptr);
}
