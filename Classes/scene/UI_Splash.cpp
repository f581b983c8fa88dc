/*
 * Shows the logo on white, still and then fading, and hands over to the watch. initObject builds
 * the picture; onEnter queues the logo's actions and then loads the sprite sheets. The logo comes
 * from a picture file of its own, not from a sheet, so it can be built before the sheets are
 * there.
 */
#include "scene/UI_Splash.h"

#include "scene/GameScene.h"
#include "scene/UI_Common.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

using namespace engine;

UI_Splash* UI_Splash::allocObject() {
    auto* splash = new UI_Splash();
    splash->initObject();
    return autoreleased(splash);
}

bool UI_Splash::initObject() {
    initWithColor({0, 0, 0, 0});
    // The layer itself is clear; its white backdrop and the logo keep their own opacity.
    setCascadeOpacityEnabled(false);
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_SPLASH);
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint({0.5f, 0.5f});
    LayerColor* white = LayerColor::create({255, 255, 255, 255}, win.width, win.height);
    white->setPosition(0, 0);
    addChild(white);
    _logo = Sprite::create(std::string("Splash") + "/" + "logo_tandora_color.png");
    _logo->setAnchorPoint({0.5f, 0.5f});
    _logo->setPosition(win.width / 2, win.height / 2);
    addChild(_logo);
    return true;
}

void UI_Splash::onEnter() {
    // 1.5 s still and 0.5 s of fading, so the watch follows after 2 s of action time. The scene is
    // looked up when the callback runs, since it may be gone by then.
    _logo->runAction(Sequence::create({DelayTime::create(1.5f), FadeOut::create(0.5f), CallFunc::create([] {
                                           if (GameScene* scene = g_gameScene)
                                               scene->showWatch(scene);
                                       })}));
    UI_Common::loadGameSheets();
    UI_LayerColor::onEnter();
}

void UI_Splash::onExit() {
    UI_LayerColor::onExit();
}
