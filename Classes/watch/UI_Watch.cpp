#include "watch/UI_Watch.h"

#include "run/UI_SideLine.h"

#include "app/GameApp.h"
#include "data/BaseData.h"
#include "data/BaseDataInappInfo.h"
#include "data/InappInfo.h"
#include "data/User.h"
#include "run/Config.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_BatteryScreen.h"
#include "screens/UI_OptionScreen.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_RateScreen.h"
#include "screens/UI_TimeScreen.h"
#include "screens/UI_TitleScreen.h"
#include "widgets/UI_Button.h"
#include "widgets/UI_ButtonTouchRun.h"

#include "engine/ActionInstant.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

UI_Watch* UI_Watch::allocObject() {
    auto* watch = new UI_Watch();
    watch->initObject();
    return autoreleased(watch);
}

bool UI_Watch::initObject() {
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint({0, 0});
    setPosition(0, 0);
    Sprite* background = Sprite::create(std::string("BigImage/BaseBG") + "/" + "bg_big.jpg");
    background->setName("watchBackground");
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(win.width / 2, win.height / 2);
    const Size size = background->getContentSize();
    if (size.width > 0 && size.height > 0)
        background->setScale(win.width / size.width, win.height / size.height);
    addChild(background);
    changeWatchFace();
    return true;
}

void UI_Watch::onEnter() {
    Node::onEnter();
    if (g_gameScene)
        g_gameScene->loadBaseData();
}

void UI_Watch::changeWatchFace() {
    const Size win = Director::getInstance()->getWinSize();
    if (_bodyLayer) {
        _bodyLayer->removeFromParentAndCleanup(true);
        _titleScreen = nullptr;
        _optionScreen = nullptr;
        _playScreen = nullptr;
        _rankingScreen = nullptr;
        _rateScreen = nullptr;
        _timeScreen = nullptr;
        _batteryScreen = nullptr;
        _bottomStrip = nullptr;
        _creakScreen = nullptr;
        _emptySlots = {};
        _itemIcons = {};
        TextureCache::getInstance()->removeUnusedTextures();
    }
    _bodyLayer = Layer::create();
    _bodyLayer->setName("watchBody");
    _bodyLayer->setAnchorPoint({0, 0});
    addChild(_bodyLayer);
    _watchScale = isWideScreen(win.width, win.height) ? win.height / 1280 : win.width / 1920;
    const int skinSlot = chooseSkinSlot();
    // The body's large pictures and those of the title that opens on it, decoded side by side.
    TextureCache::getInstance()->addImages(
        {std::string("BigImage/BaseBG") + "/" + "bg_big.jpg",
         std::string("BigImage/Watchface") + "/" + "broken.png", bodyPicturePath(skinSlot, "left"),
         bodyPicturePath(skinSlot, "middle"), bodyPicturePath(skinSlot, "right"),
         UI_SideLine::framePath(1, 0), UI_SideLine::framePath(1, 1)});

    _bodyFrame = Sprite::createWithSpriteFrameName("dot.png");
    _bodyFrame->setName("watchBodyFrame");
    _bodyFrame->setContentSize(win);
    _bodyFrame->setAnchorPoint({0, 0});
    _bodyFrame->setPosition(0, 0);
    const SidePictures sides = buildBodyPictures(win, skinSlot);
    _bodyLayer->setContentSize(win);

    buildScreenHost(win);
    _bodyLayer->addChild(_screenHost);
    _bodyLayer->addChild(_bodyFrame);
    buildBottomStrip(win);
    buildWatchButtons(sides);

    const Size body = _bodyLayer->getContentSize();
    _bodyLayer->setPosition((win.width - body.width) / 2, (win.height - body.height) / 2);

    GameScene* scene = g_gameScene;
    if (scene && scene->getUiStatus() == UI_STATUS_TITLE)
        runAction(CallFunc::create([this] {
            if (_titleScreen)
                _titleScreen->showSplash();
        }));
}

int UI_Watch::chooseSkinSlot() {
    UserDefault* settings = UserDefault::getInstance();
    int used = g_user ? g_user->getUsedItemIndex(ITEM_TYPE_SKIN) : -1;
    if (used == -1) {
        const int stored = settings->getIntegerForKey("SKIN_ITEM_INDEX", -1);
        used = stored == -1 ? kDefaultSkinSlot : stored;
        if (g_user)
            g_user->setUsedItem(ITEM_TYPE_SKIN, used, true);
    }
    settings->setIntegerForKey("SKIN_ITEM_INDEX", used);
    return used;
}

std::string UI_Watch::bodyPicturePath(int skinSlot, const char* part) {
    const bool hasPictures = skinSlot >= kDefaultSkinSlot && skinSlot <= kLastSkinSlot;
    const int number = (hasPictures ? skinSlot : kDefaultSkinSlot) - kDefaultSkinSlot;
    char file[64];
    std::snprintf(file, sizeof file, "watchbody_%02d_%s.png", number, part);
    return std::string("BigImage/BigImageWatchFace") + "/" + file;
}

UI_Watch::SidePictures UI_Watch::buildBodyPictures(const Size& win, int skinSlot) {
    const float s = _watchScale;
    _creakScreen = Sprite::create(std::string("BigImage/Watchface") + "/" + "broken.png");
    _creakScreen->setName("watchCrack");
    const Size crack = _creakScreen->getContentSize();
    _creakScreen->setAnchorPoint({0, 0});
    _creakScreen->setPosition((win.width - crack.width) / 2, (win.height - crack.height) / 2);
    _creakScreen->setVisible(false);
    _bodyFrame->addChild(_creakScreen);

    SidePictures sides;
    sides.left = Sprite::create(bodyPicturePath(skinSlot, "left"));
    sides.left->setName("watchBodyLeft");
    sides.left->setScale(s);
    sides.left->setAnchorPoint({0, 0.5f});
    sides.left->setPosition(0, win.height / 2);
    sides.right = Sprite::create(bodyPicturePath(skinSlot, "right"));
    sides.right->setName("watchBodyRight");
    sides.right->setScale(s);
    sides.right->setAnchorPoint({1, 0.5f});
    sides.right->setPosition(win.width, win.height / 2);

    // On a window narrower than the two side pictures they overlap; the middle then has no width.
    _middleWidth = std::max(0.0f, win.width - sides.left->getContentSize().width * s -
                                      sides.right->getContentSize().width * s);
    // The middle picture is one unit wide: scaled by the middle width it spans the gap between the sides.
    Sprite* middle = Sprite::create(bodyPicturePath(skinSlot, "middle"));
    middle->setName("watchBodyMiddle");
    middle->setScale(_middleWidth, s);
    middle->setAnchorPoint({0.5f, 0.5f});
    middle->setPosition(win.width / 2, win.height / 2);

    _bodyFrame->addChild(middle);
    _bodyFrame->addChild(sides.left);
    _bodyFrame->addChild(sides.right);
    return sides;
}

void UI_Watch::buildScreenHost(const Size& win) {
    const float s = _watchScale;
    _screenHost = Sprite::createWithSpriteFrameName("dot.png");
    _screenHost->setName("screenHost");
    _titleScreen = UI_TitleScreen::allocObject(_middleWidth);
    const Size dial = _titleScreen->getContentSize();
    _screenHost->setContentSize(dial);
    _titleScreen->setAnchorPoint({0, 0});
    _titleScreen->setPosition(0, 0);
    _screenHost->addChild(_titleScreen);
    _screenHost->setScale(s);
    _screenHost->setContentSize({dial.width * s, dial.height * s});
    // Centred horizontally, 110 units (scaled) above the window's middle.
    _screenHostY = win.height / 2 - dial.height * s / 2 + 110 * s;
    _screenHost->setAnchorPoint({0, 0});
    _screenHost->setPosition((win.width - dial.width * s) / 2, _screenHostY);
}

namespace {

// A handler that calls a watch-button handler of the root layer current at the time of the press.
NodeHandler onRootLayer(void (*press)(GameScene* scene, Node* sender)) {
    return [press](Node* sender) {
        if (GameScene* scene = g_gameScene)
            press(scene, sender);
    };
}

Sprite* addSeparator(Node* strip, float x, float y) {
    Sprite* separator = Sprite::createWithSpriteFrameName("bar_division.png");
    separator->setAnchorPoint({0.5f, 0.5f});
    separator->setPosition(x, y);
    strip->addChild(separator);
    return separator;
}

} // namespace

void UI_Watch::buildBottomStrip(const Size& win) {
    constexpr float kWidth = 1260;
    constexpr float kHeight = 120;
    constexpr float kMiddle = kHeight / 2;
    _bottomStrip = Node::create();
    _bottomStrip->setName("bottomStrip");
    _bottomStrip->setContentSize({kWidth, kHeight});
    _bottomStrip->setAnchorPoint({0, 0});
    _bottomStrip->setPosition((win.width - kWidth) / 2, _screenHostY - kHeight - 40 * _watchScale);

    float x = 0;
    _timeScreen = UI_TimeScreen::allocObject();
    _timeScreen->setAnchorPoint({0, 0});
    _timeScreen->setPosition(x, (kHeight - _timeScreen->getContentSize().height) / 2);
    _bottomStrip->addChild(_timeScreen);
    x = _timeScreen->getContentSize().width + 40;

    x += addSeparator(_bottomStrip, x, kMiddle)->getContentSize().width + 40;

    UI_ButtonTouchRun* freeLife = UI_ButtonTouchRun::allocUI_ButtonWithImage(
        "btn_freelife",
        onRootLayer([](GameScene* scene, Node* sender) { scene->selectorItemButton(sender); }), "");
    freeLife->setName("btn_freelife");
    freeLife->setAnchorPoint({0.5f, 0.5f});
    freeLife->setPosition(x + 24, kMiddle);
    _bottomStrip->addChild(freeLife);
    x += 80;

    _batteryScreen = UI_BatteryScreen::allocObject();
    _batteryScreen->setAnchorPoint({0, 0});
    _batteryScreen->setPosition(x, (kHeight - _batteryScreen->getContentSize().height) / 2);
    _bottomStrip->addChild(_batteryScreen);
    x += _batteryScreen->getContentSize().width;

    x += addSeparator(_bottomStrip, x, kMiddle)->getContentSize().width + 14;

    for (size_t n = 0; n < _emptySlots.size(); ++n) {
        Sprite* slot = Sprite::createWithSpriteFrameName("alam_item_noitem.png");
        slot->setName("itemSlot" + std::to_string(n));
        const Size size = slot->getContentSize();
        x += n == 0 ? size.width / 2 : size.width + 6;
        slot->setAnchorPoint({0.5f, 0});
        slot->setOpacity(102);
        slot->setPosition(x, kMiddle - size.height / 2);
        _bottomStrip->addChild(slot);
        _emptySlots[n] = slot;
    }
    reflashUsedItem();
    _bodyFrame->addChild(_bottomStrip);
}

void UI_Watch::buildWatchButtons(const SidePictures& sides) {
    using Press = void (*)(GameScene*, Node*);
    struct WatchButton {
        const char* image;
        bool firesOnTouchDown;
        bool onRightPicture;
        float x; // from the picture's left edge; on the right picture back from its right edge
        float y;
        Press press;
    };
    static const WatchButton kButtons[] = {
        {"watchbody_btn_left", true, false, 172, 134,
         [](GameScene* scene, Node* sender) { scene->selectorLeftButton(sender); }},
        {"watchbody_btn_right", true, true, 180, 134,
         [](GameScene* scene, Node* sender) { scene->selectorRightButton(sender); }},
        {"watchbody_btn_smartwatch", false, false, 154, 1172,
         [](GameScene* scene, Node* sender) { scene->selectorWatchButton(sender, kWatchFacePackageId); }},
        {"watchbody_btn_options", false, true, 120, 820,
         [](GameScene* scene, Node* sender) { scene->selectorOptionButton(sender); }},
        {"watchbody_btn_itemshop", false, true, 120, 584,
         [](GameScene* scene, Node* sender) { scene->selectorItemButton(sender); }},
        {"watchbody_btn_gamecenter", false, false, 114, 820,
         [](GameScene* scene, Node* sender) { scene->selectorGameServiceButton(sender); }},
        {"watchbody_btn_share", false, false, 114, 590,
         [](GameScene* scene, Node* sender) { scene->selectorShareButton(sender); }},
    };
    const float rightWidth = sides.right->getContentSize().width;
    for (const WatchButton& entry : kButtons) {
        UI_Button* button =
            entry.firesOnTouchDown
                ? UI_ButtonTouchRun::allocUI_ButtonWithImage(entry.image, onRootLayer(entry.press), "")
                : UI_Button::allocUI_ButtonWithImage(entry.image, onRootLayer(entry.press), "");
        button->setName(entry.image);
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(entry.onRightPicture ? rightWidth - entry.x : entry.x, entry.y);
        (entry.onRightPicture ? sides.right : sides.left)->addChild(button);
    }
}

void UI_Watch::reflashUsedItem() {
    if (!g_baseData || !_bottomStrip)
        return;
    for (Sprite* slot : _emptySlots)
        if (slot)
            slot->setVisible(true);
    BaseDataInappInfo* catalog = g_baseData->getBaseDataInappInfo();
    size_t n = 0;
    for (int slot = 0; slot < User::kSlotCount && catalog; ++slot) {
        InappInfo* entry = catalog->getInappInfo(slot);
        if (!entry)
            break;
        const int type = entry->getItemType();
        const bool shownWhenUsed = type == ITEM_TYPE_CONTINUE || type == ITEM_TYPE_BATTERY;
        if (shownWhenUsed || type == ITEM_TYPE_LINK || type == ITEM_TYPE_SKIN)
            removeItemIcon(slot);
        if (!shownWhenUsed)
            continue;
        // One item per type is in use, so two slots suffice; a record that says otherwise gets no more
        // icons than there are slots.
        if (!g_user || !g_user->isUsedItem(slot) || n >= _emptySlots.size() || !_emptySlots[n])
            continue;
        char frame[32];
        std::snprintf(frame, sizeof frame, "alam_item_%02d.png", slot);
        char name[32];
        std::snprintf(name, sizeof name, "itemIcon%02d", slot);
        Sprite* icon = Sprite::createWithSpriteFrameName(frame);
        icon->setName(name);
        const Size size = icon->getContentSize();
        const Vec2 at = _emptySlots[n]->getPosition();
        icon->setAnchorPoint({0, 0.5f});
        icon->setPosition(at.x - size.width / 2, at.y + size.height / 2);
        _bottomStrip->addChild(icon);
        _itemIcons[static_cast<size_t>(slot)] = icon;
        _emptySlots[n]->setVisible(false);
        ++n;
    }
}

void UI_Watch::removeItemIcon(int slot) {
    Sprite*& icon = _itemIcons[static_cast<size_t>(slot)];
    if (!icon)
        return;
    icon->removeFromParentAndCleanup(true);
    icon = nullptr;
}

void UI_Watch::startGame(Node* sender) {
    if (_titleScreen) {
        _titleScreen->removeFromParentAndCleanup(true);
        _titleScreen = nullptr;
    }
    _playScreen = UI_PlayScreen::allocObject(this);
    _screenHost->addChild(_playScreen);
}

void UI_Watch::showOptionScreen() {
    GameScene* scene = g_gameScene;
    if (!scene || scene->getUiStatus() == UI_STATUS_SPLASH)
        return;
    Node* sender = nullptr;
    Vec2 position(0, 0);
    if (scene->getUiStatus() == UI_STATUS_TITLE) {
        sender = _titleScreen;
        if (_titleScreen)
            position = _titleScreen->getPosition();
    } else if (scene->getUiStatus() == UI_STATUS_PLAY) {
        sender = _playScreen;
        scene->pauseGame();
    }
    _optionScreen = UI_OptionScreen::allocObject(sender);
    _optionScreen->setAnchorPoint({0, 0});
    _optionScreen->setPosition(position);
    _screenHost->addChild(_optionScreen);
}

void UI_Watch::hideOptionScreen() {
    if (!_optionScreen)
        return;
    UI_OptionScreen* screen = _optionScreen;
    _optionScreen = nullptr;
    screen->removeFromParentAndCleanup(true);
}

void UI_Watch::showRankingScreen() {
    if (_playScreen) {
        _playScreen->removeFromParentAndCleanup(true);
        _playScreen = nullptr;
    }
    const float distance = g_config ? g_config->getDistance() : 0;
    const float speed = g_config ? g_config->getCurrentSpeed() : 0;
    const int mode = g_option ? g_option->getMode() : 0;
    _rankingScreen = UI_RankingScreen::allocObject(this, distance, speed, mode, false);
    _rankingScreen->setAnchorPoint({0, 0});
    _rankingScreen->setPosition(0, 0);
    _screenHost->addChild(_rankingScreen);
}

void UI_Watch::showRateScreen() {
    GameScene* scene = g_gameScene;
    if (!scene || scene->getUiStatus() == UI_STATUS_SPLASH)
        return;
    Node* sender = nullptr;
    Vec2 position(0, 0);
    if (scene->getUiStatus() == UI_STATUS_TITLE && _titleScreen) {
        sender = _titleScreen;
        position = _titleScreen->getPosition();
    }
    _rateScreen = UI_RateScreen::allocObject(sender);
    _rateScreen->setAnchorPoint({0, 0});
    _rateScreen->setPosition(position);
    _screenHost->addChild(_rateScreen);
}

void UI_Watch::hideRateScreen() {
    if (!_rateScreen)
        return;
    UI_RateScreen* screen = _rateScreen;
    _rateScreen = nullptr;
    screen->removeFromParentAndCleanup(true);
}

void UI_Watch::showCreakScreen() {
    if (_creakScreen)
        _creakScreen->setVisible(true);
}

void UI_Watch::hideCreakScreen() {
    if (_creakScreen)
        _creakScreen->setVisible(false);
}

bool UI_Watch::isCreakScreenShown() const {
    return _creakScreen && _creakScreen->isVisible();
}
