/*
 * Draws the title backdrop with its strip and runs the attract cycle over it: maker logo, game
 * logo, cars, ranking table, then the maker logo again. Each stage is a pair of methods: one puts
 * up a picture and schedules the other, which removes it and schedules the next stage after a
 * blank pause. checkRate may open the rate screen first; otherwise it calls showSplash, which
 * starts the cycle.
 */
#include "screens/UI_TitleScreen.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "run/ObjCar.h"
#include "run/UI_ControlPad.h"
#include "run/UI_SideLine.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_InterfaceStrip.h"
#include "screens/UI_RankingScreen.h"
#include "watch/UI_Watch.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

const std::string kTitleFolder = "BigImage/Title";

} // namespace

UI_TitleScreen* UI_TitleScreen::allocObject(float middleWidth) {
    auto* screen = new UI_TitleScreen();
    screen->initObject(middleWidth);
    return autoreleased(screen);
}

void UI_TitleScreen::initObject(float middleWidth) {
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_TITLE);
    buildBackdrop(middleWidth);
    _roadLayer = addRoadLayer();
    reflashSideLineSpeed();
    buildInterfaceStrip();
}

void UI_TitleScreen::buildInterfaceStrip() {
    const float s = g_fExScale;
    _interfaceStrip = UI_InterfaceStrip::addTo(this);

    Sprite* gauge = loopingSprite(animationOfFrames(UI_ControlPad::gaugeFrameNames(), 1.0f));
    gauge->setName("speedGauge");
    gauge->setAnchorPoint({0, 0});
    gauge->setPosition(10 * s, 1 * s);
    _interfaceStrip->addChild(gauge);

    Sprite* prompt = Sprite::createWithSpriteFrameName("pressanykeystart.png");
    prompt->setName("pressAnyKey");
    prompt->setAnchorPoint({0, 0});
    prompt->setPosition(94 * s, 1); // the 1 is a design unit, not a dial unit
    prompt->runAction(RepeatForever::create(Blink::create(1.0f, 1)));
    _interfaceStrip->addChild(prompt);
}

void UI_TitleScreen::reflashSideLineSpeed() {
    UI_SideLine::addFixedStyleTo(_roadLayer, getContentSize().height);
}

void UI_TitleScreen::submitReaderBoradAll() {
    if (g_gameScene)
        g_gameScene->submitReaderBoradAll();
}

void UI_TitleScreen::checkRate(Node* sender) {
    UserDefault* settings = UserDefault::getInstance();
    const float best = settings->getFloatForKey("KEY_MAX_DISTANCE", 0);
    const bool rated = settings->getBoolForKey("KEY_RATE", false);
    // The question is put only to a player whose best run reached kRateDistance, exactly or
    // beyond, and who has not answered yet.
    if (best < kRateDistance || rated)
        showSplash(sender);
    else
        showRate(sender);
}

void UI_TitleScreen::showRate(Node* sender) {
    // Does not start the attract cycle; UI_RateScreen calls showSplash once the player has
    // answered.
    if (UI_Watch* watch = g_gameScene ? g_gameScene->getUiWatch() : nullptr)
        watch->showRateScreen();
}

// Runs a step once after a pause, as an action of owner. A picture's display time runs on the
// picture itself; the blank pause runs on the screen, because the picture has been removed by
// then.
void UI_TitleScreen::after(Node* owner, float seconds, void (UI_TitleScreen::*step)(Node*)) {
    owner->runAction(Sequence::create(
        {DelayTime::create(seconds), CallFunc::create([this, step] { (this->*step)(this); })}));
}

void UI_TitleScreen::showSplash(Node* sender) {
    // A second call would start another chain of timers beside the first.
    if (_attractRunning)
        return;
    _attractRunning = true;
    showMakerLogo(sender);
}

void UI_TitleScreen::showMakerLogo(Node* sender) {
    if (!_makerLogo)
        _makerLogo = addCentredLogo("logo_tandora_1color.png", "makerLogo", 80);
    after(_makerLogo, kAttractSeconds, &UI_TitleScreen::finishedSplash);
}

void UI_TitleScreen::finishedSplash(Node* sender) {
    removeChildAndForget(_makerLogo);
    after(this, kBlankSeconds, &UI_TitleScreen::showGameLogo);
}

void UI_TitleScreen::showGameLogo(Node* sender) {
    if (!_gameLogo)
        _gameLogo = addCentredLogo("logo_rovix.png", "gameLogo", 74);
    after(_gameLogo, kAttractSeconds, &UI_TitleScreen::finishedGameLogo);
}

void UI_TitleScreen::finishedGameLogo(Node* sender) {
    removeChildAndForget(_gameLogo);
    after(this, kBlankSeconds, &UI_TitleScreen::showCar);
}

void UI_TitleScreen::showCar(Node* sender) {
    const float s = g_fExScale;
    if (!_carPicture) {
        _carPicture = Node::create();
        _carPicture->setName("carPicture");
        // The container matches the screen's size and origin, so positions inside it are screen
        // positions, and removing it takes all the cars away at once.
        _carPicture->setContentSize(getContentSize());
        _carPicture->setAnchorPoint({0, 0});
        _carPicture->setPosition(0, 0);
        addChild(_carPicture);
        // The strip stays in front of the cars.
        _interfaceStrip->setLocalZOrder(_carPicture->getLocalZOrder() + 1);
        // Each car stands on a cell of the road grid, where the road's ghost of that cell lies.
        struct Car {
            int lane, row;
        };
        constexpr Car kCars[] = {{0, 3}, {1, 3}, {2, 2}, {0, 1}, {1, 1}, {2, 0}};
        for (const Car& car : kCars) {
            Sprite* sprite = createCarSprite(car.row);
            const Vec2 cell = ObjCar::cellAnchor(car.lane, car.row);
            sprite->setAnchorPoint({0, 0});
            // The cars are not children of the road layer, so its x offset is added here. Only the
            // cell is scaled: with the layer at 50, a scale of 2 and cell.x 30, the car stands at
            // 110.
            sprite->setPosition(_roadLayer->getPositionX() + cell.x * s, cell.y * s);
            _carPicture->addChild(sprite);
        }
    }
    after(_carPicture, kAttractSeconds, &UI_TitleScreen::finishedCar);
}

void UI_TitleScreen::finishedCar(Node* sender) {
    removeChildAndForget(_carPicture);
    after(this, kBlankSeconds, &UI_TitleScreen::showRanking);
}

// Passing this as the sender marks the table as the title's. A run of distance 0 beats no stored
// distance of 0 or more, so no row blinks.
void UI_TitleScreen::showRanking(Node* sender) {
    // A new table every cycle, so it shows the stored table as it is now.
    _attractRanking = UI_RankingScreen::allocObject(this, 0, 0, 1, true);
    _attractRanking->setName("attractRanking");
    _attractRanking->setPosition(0, 0);
    addChild(_attractRanking);
    after(_attractRanking, kAttractSeconds, &UI_TitleScreen::finishedRanking);
}

void UI_TitleScreen::finishedRanking(Node* sender) {
    removeChildAndForget(_attractRanking);
    // Goes on with showMakerLogo, since showSplash would return at once while _attractRunning is
    // set.
    after(this, kBlankSeconds, &UI_TitleScreen::showMakerLogo);
}

Sprite* UI_TitleScreen::addCentredLogo(const char* file, const char* name, float y) {
    Sprite* logo = Sprite::create(kTitleFolder + "/" + file);
    logo->setName(name);
    logo->setAnchorPoint({0, 0});
    // Half of the free width goes on the left: a logo 100 wide on a screen 300 wide starts at 100.
    logo->setPosition((getContentSize().width - logo->getContentSize().width) / 2, y * g_fExScale);
    addChild(logo);
    return logo;
}

// The frames depend on the row alone, so cars of one row in different lanes look alike.
Sprite* UI_TitleScreen::createCarSprite(int row) {
    std::vector<std::string> frames;
    for (int frame = 0; frame < 2; ++frame)
        frames.push_back(ObjCar::frameName(0, row, frame));
    return loopingSprite(animationOfFrames(frames, 0.2f));
}

void UI_TitleScreen::onEnter() {
    Option::playScreenMusic("bgm_title.mp3", true);
    UI_DialScreen::onEnter();
}

void UI_TitleScreen::onExit() {
    TextureCache::getInstance()->removeUnusedTextures();
    UI_DialScreen::onExit();
}
