/*
 * Shows the system time as digits beside an AM and a PM mark. initObject builds the parts once; a
 * repeating action then calls reflashTime, which fetches the time anew and updates marks and
 * digits.
 */
#include "screens/UI_TimeScreen.h"

#include "Lib/common/UtilFunc.h"
#include "widgets/TimeAtlas.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

using namespace engine;

UI_TimeScreen* UI_TimeScreen::allocObject() {
    auto* screen = new UI_TimeScreen();
    screen->initObject();
    return autoreleased(screen);
}

void UI_TimeScreen::initObject() {
    Sprite* container = Sprite::createWithSpriteFrameName("dot.png");
    container->setName("clockPanel");
    container->setAnchorPoint({0, 0});
    // Gives the panel a fixed size, which the screen takes over below.
    container->setContentSize({304, 81});
    addChild(container);
    setContentSize(container->getContentSize());

    bool isAm = true;
    _text = getSystemTimeString(&isAm);
    _amMark = Sprite::createWithSpriteFrameName("num_time_am.png");
    _amMark->setName("clockAm");
    // Hangs the mark from the panel's top edge at 81; the PM mark stands on the bottom edge.
    _amMark->setAnchorPoint({0, 1});
    _amMark->setPosition(0, container->getContentSize().height);
    container->addChild(_amMark);
    _pmMark = Sprite::createWithSpriteFrameName("num_time_pm.png");
    _pmMark->setName("clockPm");
    _pmMark->setAnchorPoint({0, 0});
    _pmMark->setPosition(0, 0);
    container->addChild(_pmMark);
    showMarks(isAm);
    _digits = TimeAtlas::allocObject(_text);
    _digits->setName("clockDigits");
    _digits->setAnchorPoint({0, 0});
    _digits->setPosition(_amMark->getContentSize().width + 6, 0);
    container->addChild(_digits);

    // The call comes before the delay, so the first refresh does not wait a second.
    runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([this] { reflashTime(this); }), DelayTime::create(1.0f)})));
}

void UI_TimeScreen::showMarks(bool isAm) {
    constexpr uint8_t kBright = 255;
    // 102 of 255 is 40 percent opacity, so the other mark stays faintly visible.
    constexpr uint8_t kDim = 102;
    _amMark->setOpacity(isAm ? kBright : kDim);
    _pmMark->setOpacity(isAm ? kDim : kBright);
}

void UI_TimeScreen::reflashTime(Node* sender) {
    bool isAm = true;
    _text = getSystemTimeString(&isAm);
    showMarks(isAm);
    _digits->setString(_text);
}
