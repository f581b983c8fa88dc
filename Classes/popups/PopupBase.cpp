/*
 * Gives popups their shared frame and entrance effects. initPopup sizes the popup to the window,
 * puts a dimmed tap screen in it and records the scene's popup status, which hidePopup restores,
 * so it has to run before hidePopup. The other methods build titles, texts and buttons that
 * animate themselves in. A title slid in by slideInTitle reports to finishedMove, and landTitle
 * can then start the remaining parts one after another.
 */
#include "popups/PopupBase.h"

#include "Lib/common/UtilFunc.h"
#include "scene/GameScene.h"
#include "watch/UI_TapScreen.h"
#include "widgets/UI_Label.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

constexpr float kButtonGap = 0.2f;
constexpr float kTitleSlide = 0.15f;
constexpr float kTitleFrameDelay = 0.15f;
const engine::Color4B kVeil{0, 0, 0, 200};
constexpr float kVeilMargin = 24;

} // namespace

void PopupBase::initPopup(int status) {
    setContentSize(Director::getInstance()->getWinSize());
    if (GameScene* scene = g_gameScene) {
        // Remembered so that a popup opened over another gives the status back to the one beneath
        // when it closes.
        _previousPopupStatus = scene->getPopupStatus();
        scene->setPopupStatus(status);
    }
    _tapScreen = UI_TapScreen::allocObject(this, nullptr);
    _tapScreen->showTranslucency();
    addChild(_tapScreen);
}

void PopupBase::hidePopup() {
    if (GameScene* scene = g_gameScene)
        scene->setPopupStatus(_previousPopupStatus);
    // Done last, since leaving the parent may release the popup and its members must not be used
    // afterwards.
    removeFromParentAndCleanup(true);
}

Animation* PopupBase::makeFrameAnimation(const char* pattern, int count, float delayPerFrame) {
    std::vector<std::string> names;
    // Frames are numbered from 0, so a count of 2 uses the pattern with 0 and 1.
    for (int i = 0; i < count; ++i)
        names.push_back(formatString(pattern, i));
    return animationOfFrames(names, delayPerFrame);
}

Label* PopupBase::makeFittedLabel(const std::string& text, float size, float maxWidth) {
    Label* label = UI_Label::create(text.c_str(), size);
    // Only a text wider than the limit is wrapped; its height of 0 lets it grow by lines. A
    // shorter one keeps its natural width.
    if (label->getContentSize().width > maxWidth) {
        label->setDimensions(maxWidth, 0);
        label->setAlignment(TextHAlignment::CENTER);
    }
    return label;
}

Sprite* PopupBase::slideInTitle(const char* framePattern, float y, Node* parent) {
    const Size win = getContentSize();
    const std::string pattern = std::string(framePattern) + "_%01d.png";
    Animation* animation = makeFrameAnimation(pattern.c_str(), 2, kTitleFrameDelay);
    Sprite* title = animation->getFrames().empty()
                        ? Sprite::create()
                        : Sprite::createWithSpriteFrame(animation->getFrames().front().get());
    title->setAnchorPoint({0.5f, 0});
    // The anchor is the middle of the bottom edge, so half the width to the left of 0 puts the
    // title just outside the window.
    title->setPosition(-title->getContentSize().width / 2, y);
    (parent ? parent : this)->addChild(title);
    // Runs beside the slide as a separate action, so the frames change while the title moves.
    title->runAction(Animate::create(animation));
    title->runAction(Sequence::create({MoveTo::create(kTitleSlide, Vec2(win.width / 2, y)),
                                       CallFunc::create([this, title] { finishedMove(this, title); })}));
    return title;
}

Label* PopupBase::makeFadingText(const std::string& text, float size) {
    // The popups' texts are one line in most languages; a long translation wraps instead of leaving the
    // window.
    const float width = getContentSize().width;
    Label* label = makeFittedLabel(text, size, width - 160);
    label->setAnchorPoint({0.5f, 0});
    label->enableShadow(Color4B::BLACK, Size(2, -2));
    // A dark band across the window behind the text, so the busy dial does not show right around the
    // letters. A child of the label (drawn first), it fades in with it; the callers centre the text.
    const Size box = label->getContentSize();
    LayerColor* veil = LayerColor::create(kVeil, width, box.height + 2 * kVeilMargin);
    // Positions are relative to the label's lower left corner. In a window 1000 wide, a text 600
    // wide puts the band at -200, so it reaches from edge to edge once the text is centred. It
    // also extends 24 above and below the text.
    veil->setPosition(-(width - box.width) / 2, -kVeilMargin);
    label->addChild(veil, -1);
    fadeInLater(label);
    return label;
}

void PopupBase::fadeInLater(Node* node) {
    // Made invisible at once, or the node would show during the 0.3 second wait. It is fully
    // visible after 0.9 seconds.
    node->setOpacity(0);
    node->runAction(Sequence::create({DelayTime::create(0.3f), FadeIn::create(0.6f)}));
}

UI_Button* PopupBase::dropButton(const ButtonDrop& drop) {
    UI_Button* button = UI_Button::allocUI_ButtonWithImage(drop.image, drop.action, "");
    button->setName(drop.name);
    button->setAnchorPoint(drop.anchor);
    button->setPosition(drop.position);
    auto step = [](const std::function<void()>& f) {
        return CallFunc::create([f] {
            if (f)
                f();
        });
    };
    // The five moves add up to zero (-10 + 15 - 8 + 4 - 1), so the button bounces for half a
    // second and ends at drop.position. `press` then runs, and `release` follows 0.1 seconds
    // later; either may be empty.
    button->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(0, -10)), MoveBy::create(0.1f, Vec2(0, 15)),
                                        MoveBy::create(0.1f, Vec2(0, -8)), MoveBy::create(0.1f, Vec2(0, 4)),
                                        MoveBy::create(0.1f, Vec2(0, -1)), step(drop.press),
                                        DelayTime::create(0.1f), step(drop.release)}));
    addChild(button);
    return button;
}

void PopupBase::landTitle(Sprite* title, const std::vector<std::function<void()>>& starts, float firstDelay) {
    blingSprite(title, false);
    std::vector<FiniteTimeAction*> steps;
    for (size_t i = 0; i < starts.size(); ++i) {
        // With a firstDelay of 0.5, three starts run at about 0.5, 0.7 and 0.9 seconds. A delay of
        // 0 adds no waiting step.
        const float wait = i == 0 ? firstDelay : kButtonGap;
        if (wait > 0)
            steps.push_back(DelayTime::create(wait));
        steps.push_back(CallFunc::create(starts[i]));
    }
    // The popup runs the sequence and not the title, so the starts do not depend on the title's
    // own actions.
    if (!steps.empty())
        runAction(Sequence::create(steps));
}
