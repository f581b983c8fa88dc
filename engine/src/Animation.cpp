/*
 * Holds a list of sprite frames with their timing, and plays it on a sprite. Animate takes its
 * duration from the Animation when it is built, then turns the fraction t into a frame index on
 * each update and touches the sprite when that index changes.
 */
#include "engine/Animation.h"

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cassert>

namespace engine {

Animation* Animation::create() {
    return autoreleased(new Animation());
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame)
        _frames.emplace_back(frame);
}

bool Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    addSpriteFrame(frame);
    return frame != nullptr;
}

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), _animation(animation) {}

Animate* Animate::create(Animation* animation) {
    assert(animation && "Animate of a null animation");
    return autoreleased(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update of each run sets the sprite's frame.
    _shownIndex = -1;
}

// Spreads all loops over one run. With 4 frames and 2 loops there are 8 steps: t = 0.7 gives step
// 5, which is frame 1. At t = 1 the step would be 8, so it is held at 7 and the last frame stays.
// A loop count of 0 plays once.
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty())
        return;
    const size_t total = frames.size() * std::max(1u, _animation->getLoops());
    size_t step = static_cast<size_t>(t * static_cast<float>(total));
    step = std::min(step, total - 1);
    const int index = static_cast<int>(step % frames.size());
    if (index != _shownIndex) {
        _shownIndex = index;
        sprite->setSpriteFrame(frames[static_cast<size_t>(index)].get());
    }
}

} // namespace engine
