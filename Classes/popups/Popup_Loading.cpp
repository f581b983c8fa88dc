/*
 * Shows a looping spinner over a touch-swallowing screen, with a text above it when one is given.
 * It derives from Node directly and borrows only the frame loader from PopupBase, so no popup
 * status is saved or restored.
 */
#include "popups/Popup_Loading.h"

#include "popups/PopupBase.h"
#include "watch/UI_TapScreen.h"
#include "widgets/UI_Label.h"

#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using namespace engine;

Popup_Loading* Popup_Loading::allocObject(const char* text) {
    auto* popup = new Popup_Loading();
    popup->initObject(text);
    return autoreleased(popup);
}

void Popup_Loading::initObject(const char* text) {
    if (text)
        _text = std::string(text);
    _tapScreen = UI_TapScreen::allocObject(this, nullptr);
    addChild(_tapScreen);
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    // Only a null text leaves the label out; an empty string still makes one.
    if (_text) {
        _textLabel = UI_Label::create(_text->c_str(), 52);
        _textLabel->enableShadow(Color4B::BLACK, Size(2, -2));
        _textLabel->setAnchorPoint({0.5f, 0});
        _textLabel->setPosition(win.width / 2, win.height / 2 + 40);
        addChild(_textLabel);
    }
    Animation* frames = PopupBase::makeFrameAnimation("loading_%d.png", 5, 0.2f);
    // If no frame was found, an empty sprite stands in, so _spinner is still valid, and the
    // animation below is skipped. Five frames at 0.2 s make a turn of one second.
    _spinner = frames->getFrames().empty() ? Sprite::create()
                                           : Sprite::createWithSpriteFrame(frames->getFrames().front().get());
    _spinner->setAnchorPoint({0.5f, 1});
    _spinner->setPosition(win.width / 2, _text ? win.height / 2 - 40 : win.height / 2);
    addChild(_spinner);
    if (!frames->getFrames().empty())
        _spinner->runAction(RepeatForever::create(Animate::create(frames)));
}

void Popup_Loading::onExit() {
    _text.reset();
    Node::onExit();
}
