/*
 * Builds the bottom strip as a child of the given screen and returns it, so that the caller can
 * add to it. addMenuStripTo extends the plain strip of addTo. The screen needs its final content
 * size beforehand, because the strip is centred only once.
 */
#include "screens/UI_InterfaceStrip.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "widgets/UI_Label.h"

#include "engine/Sprite.h"

using namespace engine;

Sprite* UI_InterfaceStrip::addTo(Node* screen) {
    const float s = g_fExScale;
    Sprite* strip = Sprite::createWithSpriteFrameName("interface.png");
    strip->setName("interfaceStrip");
    strip->setAnchorPoint({0, 0});
    strip->setPosition((screen->getContentSize().width - strip->getContentSize().width) / 2, 4 * s);
    screen->addChild(strip);
    return strip;
}

Sprite* UI_InterfaceStrip::addMenuStripTo(Node* screen) {
    const float s = g_fExScale;
    Sprite* strip = addTo(screen);
    Sprite* gauge = Sprite::createWithSpriteFrameName("speedgage_00.png");
    gauge->setName("speedGauge");
    gauge->setAnchorPoint({0, 0});
    // Gauge and label are placed relative to the strip's lower left corner, so they move along
    // with it.
    gauge->setPosition(10 * s, 1 * s);
    strip->addChild(gauge);
    Label* build = UI_Label::create(formatString("B.%d", kBuildNumber).c_str(), 12 * s);
    build->setName("buildLabel");
    build->setAnchorPoint({0, 0});
    build->setPosition(120 * s, 3 * s);
    build->setColor({43, 48, 53});
    strip->addChild(build);
    return strip;
}
