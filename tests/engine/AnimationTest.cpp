/*
 * Checks which picture a sprite shows as an animation runs, and what happens with missing names,
 * loops and no frames at all. Frames are registered in the shared cache under names, animations
 * are built from those names, and the x origin of the sprite's texture rectangle tells which frame
 * is showing.
 */
#include "EngineFixture.h"

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;
using rovix::test::EngineFixture;

class AnimationTest : public EngineFixture {
protected:
    // Frames "f0.png" … named in the cache, each a different 10 × 10 region of no texture.
    void addFrames(int count) {
        // The origin is 10 × the index, so x = 0 means f0.png and x = 10 means f1.png.
        for (int i = 0; i < count; ++i)
            SpriteFrameCache::getInstance()->addSpriteFrame(
                SpriteFrame::createWithTexture(nullptr, Rect(10.0f * i, 0, 10, 10)),
                "f" + std::to_string(i) + ".png");
    }
};

TEST_F(AnimationTest, FramesFollowTheirDelayAndAMissingFrameIsSkipped) {
    addFrames(2);
    Animation* animation = Animation::create();
    EXPECT_TRUE(animation->addSpriteFrameWithName("f0.png"));
    EXPECT_FALSE(animation->addSpriteFrameWithName("missing.png"));
    EXPECT_TRUE(animation->addSpriteFrameWithName("f1.png"));
    animation->setDelayPerUnit(0.2f);
    // The missing name takes no time slot: two frames of 0.2 s, not three.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);

    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    sprite->runAction(Animate::create(animation));
    stepFrames(1);
    EXPECT_EQ(sprite->getTextureRect().origin.x, 0);
    // Thirteen steps make about 0.217 s, just past the first frame's 0.2 s.
    stepFrames(12);
    EXPECT_EQ(sprite->getTextureRect().origin.x, 10);
    // By now 33 steps, or 0.55 s, have passed, well beyond the 0.4 s of the whole animation.
    stepFrames(20);
    EXPECT_EQ(sprite->getTextureRect().origin.x, 10); // the last frame stays
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, LoopsRepeatTheFramesAndAnEmptyAnimationEndsAtOnce) {
    addFrames(2);
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("f0.png");
    animation->addSpriteFrameWithName("f1.png");
    animation->setDelayPerUnit(0.1f);
    animation->setLoops(2);
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    sprite->runAction(Animate::create(animation));
    // One loop lasts 0.2 s, or 12 steps, so step 13 shows f0 again.
    stepFrames(13); // into the second loop's first frame
    EXPECT_EQ(sprite->getTextureRect().origin.x, 0);

    Sprite* other = Sprite::create();
    scene->addChild(other);
    // With no frames there is no picture to choose: the action must finish without touching the
    // sprite.
    other->runAction(Animate::create(Animation::create()));
    stepFrames(1);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getSpriteFrame(), nullptr);
}
