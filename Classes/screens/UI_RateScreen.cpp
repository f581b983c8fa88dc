/*
 * Puts a question with two answers on the road backdrop, stores that it was answered and gives the
 * dial back to the title. While it is up the sender is hidden and the music stopped. The right
 * button hides this screen, shows the title again and starts its attract cycle; onExit brings the
 * title music back.
 */
#include "screens/UI_RateScreen.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "run/UI_SideLine.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_InterfaceStrip.h"
#include "screens/UI_TitleScreen.h"
#include "watch/UI_Watch.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

using namespace engine;

UI_RateScreen* UI_RateScreen::allocObject(Node* sender) {
    auto* screen = new UI_RateScreen();
    screen->initObject(sender);
    return autoreleased(screen);
}

void UI_RateScreen::initObject(Node* sender) {
    const float s = g_fExScale;
    _sender = sender;
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_RATE);
    if (_sender)
        _sender->setVisible(false);
    buildBackdrop(watchMiddleWidth());
    _roadLayer = addRoadLayer();
    reflashSideLineSpeed();

    const float x = 172 * s;
    float y = 74 * s;
    _noThanks = Sprite::createWithSpriteFrameName("rate_nothanks.png");
    _noThanks->setName("rateNoThanks");
    _noThanks->setAnchorPoint({0, 0});
    _noThanks->setPosition(x, y);
    _roadLayer->addChild(_noThanks);
    // The items are stacked from the bottom: no-thanks starts at 74 dial units, the rate item 7
    // dial units above its top edge. The picture's height is added unscaled.
    y += _noThanks->getContentSize().height + 7 * s;
    _rate = Sprite::createWithSpriteFrameName("rate_ratethisapp.png");
    _rate->setName("rateThisApp");
    _rate->setAnchorPoint({0, 0});
    _rate->setPosition(x, y);
    _roadLayer->addChild(_rate);

    _cursor = Sprite::createWithSpriteFrameName("option_cursor.png");
    _cursor->setName("rateCursor");
    _cursor->setAnchorPoint({0, 0});
    _roadLayer->addChild(_cursor);
    // Must follow the creation of both items and the cursor, since it reads an item's position and
    // moves the cursor.
    setMenuCursor(kItemRate);

    Sprite* question = Sprite::createWithSpriteFrameName("rate_subject.png");
    question->setName("rateSubject");
    question->setAnchorPoint({0.5f, 0});
    question->setPosition(_roadLayer->getContentSize().width / 2, 130 * s);
    _roadLayer->addChild(question);

    UI_InterfaceStrip::addMenuStripTo(this);
}

void UI_RateScreen::reflashSideLineSpeed() {
    UI_SideLine::addFixedStyleTo(_roadLayer, getContentSize().height);
}

// An item that is neither answer is stored, but the cursor stays where it was.
void UI_RateScreen::setMenuCursor(int item) {
    _cursorItem = item;
    const Sprite* beside = item == kItemRate ? _rate : item == kItemNoThanks ? _noThanks : nullptr;
    if (beside)
        _cursor->setPosition(300 * g_fExScale, beside->getPositionY() + 2 * g_fExScale);
}

void UI_RateScreen::selectorLeftButton() {
    playEffect("fx_move_cursor.mp3", false);
    const int next = _cursorItem + 1;
    // Wraps round: 0 goes to 1, and from 1 the next value 2 is past kItemNoThanks and gives 0.
    setMenuCursor(next > kItemNoThanks ? kItemRate : next);
}

void UI_RateScreen::selectorRightButton() {
    playEffect("fx_select_cursor.mp3", false);
    if (_cursorItem == kItemRate)
        gotoGooglePlay();
    // Set for both answers, so UI_TitleScreen::checkRate goes straight to the splash from now on.
    UserDefault::getInstance()->setBoolForKey("KEY_RATE", true);
    GameScene* scene = g_gameScene;
    if (scene)
        scene->setUiStatus(UI_STATUS_TITLE);
    auto* title = dynamic_cast<UI_TitleScreen*>(_sender);
    UI_Watch* watch = scene ? scene->getUiWatch() : nullptr;
    RefPtr<UI_RateScreen> self = this; // the dial's reference goes with the hide
    if (watch)
        watch->hideRateScreen();
    if (title) {
        title->setVisible(true);
        title->showSplash();
    }
}

void UI_RateScreen::onEnter() {
    stopBackgroundMusic();
    UI_DialScreen::onEnter();
}

void UI_RateScreen::onExit() {
    // The title is brought back with setVisible, not added anew, so the music that onEnter stopped
    // is started again here.
    Option::playScreenMusic("bgm_title.mp3", true);
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_TITLE);
    TextureCache::getInstance()->removeUnusedTextures();
    UI_DialScreen::onExit();
}
