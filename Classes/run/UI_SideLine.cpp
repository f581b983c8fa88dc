/*
 * Builds the two roadside lines, a sprite and its mirror image, each looping over the two pictures
 * of a style at a pace taken from the speed. addTo turns the speed into a delay, loads the
 * pictures, then places each sprite and starts its loop; the returned pair lets the caller reach
 * sprites and actions later. addFixedStyleTo runs addTo first and only then UI_SideLineClearance,
 * which looks the pictures up in the texture cache that addTo has filled, so that order must stay.
 */
#include "run/UI_SideLine.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "run/Config.h"
#include "run/UI_SideLineClearance.h"

#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"

#include <vector>

using namespace engine;

namespace {

constexpr int kFramesPerStyle = 2;

Rect pixelRect(const Texture2D* picture) {
    return Rect(0, 0, static_cast<float>(picture->getPixelsWide()),
                static_cast<float>(picture->getPixelsHigh()));
}

// Hands each line a frame sequence of its own. The line shows the first frame at once: its animation only
// takes over on the next frame step, and a rebuilt line would otherwise be blank for one frame.
RepeatForever* runLine(Sprite* line, int style, float delay) {
    Animation* animation = UI_SideLine::createAnimation(style, delay);
    // With the first picture missing the animation has no frames, and front() on an empty list
    // would be undefined.
    if (!animation->getFrames().empty())
        line->setSpriteFrame(animation->getFrames().front().get());
    RepeatForever* action = RepeatForever::create(Animate::create(animation));
    line->runAction(action);
    return action;
}

} // namespace

float UI_SideLine::frameDelay(float speed) {
    // 50 km/h gives 0.75 s and 150 km/h 0.25 s; only a result of 0 or less, from 200 km/h on, is
    // replaced by kShortestDelay.
    const float delay = 1.0f - (speed / 200) * 1.0f;
    return delay <= 0 ? kShortestDelay : delay;
}

std::string UI_SideLine::framePath(int style, int frame) {
    return formatString("BigImage/Background/line_%01d_%01d.png", style, frame);
}

std::string UI_SideLine::segmentIndexPath(int style, int frame) {
    return formatString("BigImage/Background/line_%01d_%01d.json", style, frame);
}

Animation* UI_SideLine::createAnimation(int style, float delay) {
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(delay);
    for (int frame = 0; frame < kFramesPerStyle; ++frame) {
        Texture2D* picture = TextureCache::getInstance()->addImage(framePath(style, frame));
        // Stopping here keeps the frames in order without a gap: a missing frame 0 leaves the
        // animation empty even if frame 1 exists.
        if (!picture)
            break;
        animation->addSpriteFrame(SpriteFrame::createWithTexture(picture, pixelRect(picture)));
    }
    return animation;
}

UI_SideLine::Pair UI_SideLine::addTo(Node* roadLayer, float screenHeight, int style, float speed) {
    const float delay = frameDelay(speed);
    const float offset = 110 * g_fExScale;
    // Both pictures of a style not yet in the cache are decoded side by side.
    std::vector<std::string> pictures;
    for (int frame = 0; frame < kFramesPerStyle; ++frame)
        pictures.push_back(framePath(style, frame));
    TextureCache::getInstance()->addImages(pictures);
    Texture2D* first = TextureCache::getInstance()->addImage(framePath(style, 0));
    // Without the first picture both lines get an empty size but are still added, so the pair's
    // pointers are set either way.
    const Size size = first ? pixelRect(first).size : Size();

    Pair pair;
    pair.left = Sprite::create();
    pair.left->setAnchorPoint({0, 1});
    pair.left->setPosition(-offset, screenHeight);
    pair.left->setContentSize(size);
    pair.leftAction = runLine(pair.left, style, delay);
    roadLayer->addChild(pair.left, kZOrder);

    pair.right = Sprite::create();
    pair.right->setAnchorPoint({1, 1});
    pair.right->setPosition(roadLayer->getContentSize().width + offset, screenHeight);
    pair.right->setContentSize(size);
    pair.right->setFlippedX(true);
    pair.rightAction = runLine(pair.right, style, delay);
    roadLayer->addChild(pair.right, kZOrder);
    return pair;
}

UI_SideLine::Pair UI_SideLine::addFixedStyleTo(Node* roadLayer, float screenHeight) {
    // Without a run configuration the speed counts as 0, which makes each frame last a full
    // second.
    const Pair pair = addTo(roadLayer, screenHeight, kFixedStyle, g_config ? g_config->getCurrentSpeed() : 0);
    UI_SideLineClearance::keepClear(pair, kFixedStyle);
    return pair;
}
