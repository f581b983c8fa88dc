#pragma once

#include "engine/ActionInterval.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace engine {

class SpriteFrame;

// Frames shown one after the other, each for `delayPerUnit` seconds, `loops` times.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // Adds the frame of that name from the SpriteFrameCache; false (nothing added) when it is missing.
    bool addSpriteFrameWithName(const std::string& name);
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned loops) { _loops = loops; }
    unsigned getLoops() const { return _loops; }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size() * _loops); }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
};

// Plays an animation on a sprite. An animation without frames ends at once and changes nothing.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return _animation.get(); }

private:
    explicit Animate(Animation* animation);
    RefPtr<Animation> _animation;
    int _shownIndex = -1;
};

} // namespace engine
