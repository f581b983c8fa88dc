/*
 * Lays out the instrument strip and redraws its parts on request. Values are read from the global
 * run configuration and user at the moment of each call, so the owner has to change those first
 * and refresh afterwards. The speed and distance read-outs start hidden and are revealed by their
 * own show calls, while level and mode are visible at once.
 */
#include "run/UI_ControlPad.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "data/User.h"
#include "run/Config.h"
#include "screens/Option.h"
#include "widgets/KmAtlas.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The base picture lies under the gauge, and the gauge under the flashes and read-outs, however often the
// gauge is replaced.
constexpr int kBaseZ = -2;
constexpr int kGaugeZ = -1;
constexpr int kBlinkTag = 0x4b1;

int currentSpeed() {
    // The fraction is cut off, so 59.9 reads as 59, which is not a gauge step.
    return g_config ? static_cast<int>(g_config->getCurrentSpeed()) : 0;
}

float currentDistance() {
    return g_config ? g_config->getDistance() : 0;
}

long currentLevel() {
    return g_user ? g_user->getLevel(Option::currentMode()) : 1;
}

std::string speedText() {
    return formatString("%d", currentSpeed());
}

std::string distanceText() {
    // Two decimals and a "k": 1.234 km becomes "1.23k".
    return formatString("%.02fk", static_cast<double>(currentDistance()));
}

std::string levelText() {
    return formatString("%02ld", currentLevel());
}

const char* modeBoxFrameName(int mode) {
    switch (mode) {
    case 0:
        return "ranking_easy.png";
    case 1:
        return "ranking_normal.png";
    case 2:
        return "ranking_hard.png";
    default:
        return "";
    }
}

} // namespace

UI_ControlPad* UI_ControlPad::allocObject() {
    auto* pad = new UI_ControlPad();
    pad->initObject();
    return autoreleased(pad);
}

void UI_ControlPad::initObject() {
    _container = Node::create();
    _container->setAnchorPoint({0, 0});
    addChild(_container);

    Sprite* base = Sprite::createWithSpriteFrameName("interface.png");
    place(base, {0, 0}, 0, 0, kBaseZ);
    // The base picture sets the size of the container and the pad; the play screen centres the pad
    // by this width, so it must be known when creation returns.
    _container->setContentSize(base->getContentSize());
    setContentSize(_container->getContentSize());

    _gauge = Sprite::createWithSpriteFrameName(gaugeFrameName(0));
    place(_gauge, {0, 0}, 10, 1, kGaugeZ);

    _speedAtlas = KmAtlas::allocObject(speedText());
    // Anchored at the right edge, so the number grows to the left and its last digit stays in
    // place from "80" to "100".
    place(_speedAtlas, {1, 0}, 154, 26);
    _speedAtlas->setVisible(false);

    _speedMax = Sprite::createWithSpriteFrameName("speed_max.png");
    place(_speedMax, {0, 0}, 100, 26);
    _speedMax->setVisible(false);

    _distanceAtlas = KmAtlas::allocObject(distanceText());
    place(_distanceAtlas, {1, 0}, 198, 6);
    _distanceAtlas->setVisible(false);

    _levelBox = Sprite::createWithSpriteFrameName("level_box.png");
    place(_levelBox, {0, 0}, 92, 4);
    _levelAtlas = KmAtlas::allocObject(levelText());
    _levelAtlas->setAnchorPoint({0, 0});
    _levelAtlas->setPosition(7 * g_fExScale, 2 * g_fExScale);
    _levelBox->addChild(_levelAtlas);

    _modeBox = Sprite::createWithSpriteFrameName(modeBoxFrameName(Option::currentMode()));
    place(_modeBox, {0, 0}, 120, 4);
}

std::string UI_ControlPad::gaugeFrameName(int speed) {
    // Exact multiples of 20 from 20 to 200 get a picture of their own: 140 gives
    // "speedgage_07.png". Other speeds, such as 0, 150 or 220, fall back to "speedgage_00.png".
    const bool step = speed >= 20 && speed <= 200 && speed % 20 == 0;
    return formatString("speedgage_%02d.png", step ? speed / 20 : 0);
}

std::vector<std::string> UI_ControlPad::gaugeFrameNames() {
    std::vector<std::string> names;
    for (int bars = 0; bars <= 10; ++bars)
        names.push_back(formatString("speedgage_%02d.png", bars));
    return names;
}

void UI_ControlPad::reflashSpeedGage() {
    _gauge->removeFromParent();
    _gauge = Sprite::createWithSpriteFrameName(gaugeFrameName(currentSpeed()));
    // The replacement is added last, so without the explicit z-order it would cover the read-outs
    // and older flashes.
    place(_gauge, {0, 0}, 10, 1, kGaugeZ);

    Sprite* flash = Sprite::createWithSpriteFrameName("flash.png");
    place(flash, {0, 0}, 15, 19);
    flash->runAction(
        Sequence::create({Blink::create(kBlinkSeconds, kBlinks),
                          CallFuncN::create([this](Node* done) { slelectorFinishedFlash(done); })}));
    _flash = flash;
}

void UI_ControlPad::slelectorFinishedFlash(Node* flash) {
    // A run's start refreshes the gauge twice in a row, so two flashes can overlap. When the older
    // one ends it must not clear the pointer to the newer one.
    if (flash == _flash)
        _flash = nullptr;
    flash->removeFromParent();
}

void UI_ControlPad::reflashSpeedAtlas() {
    _speedAtlas->setString(speedText());
    blink(_speedAtlas);
    // The sign is switched on here and not switched off again, since the play screen only raises
    // the speed.
    if (currentSpeed() >= 200) {
        _speedMax->setVisible(true);
        blink(_speedMax);
    }
}

void UI_ControlPad::reflashDistanceAtlas(bool blinkIt) {
    _distanceAtlas->setString(distanceText());
    if (blinkIt)
        blink(_distanceAtlas);
}

void UI_ControlPad::reflashLevel() {
    _levelAtlas->setString(levelText());
    blink(_levelBox);
}

void UI_ControlPad::showSpeedAtlas() {
    _speedAtlas->setVisible(true);
}

void UI_ControlPad::showDistanceAtlas() {
    _distanceAtlas->setVisible(true);
}

void UI_ControlPad::place(Node* node, Vec2 anchor, float x, float y, int zOrder) {
    node->setAnchorPoint(anchor);
    node->setPosition(x * g_fExScale, y * g_fExScale);
    _container->addChild(node, zOrder);
}

void UI_ControlPad::blink(Node* node) {
    // Stopping by tag leaves other actions on the node alone. Without it, two blinks would toggle
    // the visibility against each other.
    node->stopActionByTag(kBlinkTag);
    Action* action = Blink::create(kBlinkSeconds, kBlinks);
    action->setTag(kBlinkTag);
    node->runAction(action);
}
