/*
 * Drives actions from a progress value t: containers turn their own t into progress of the actions
 * inside them, and the simple actions turn it into a node's position, opacity, scale or
 * visibility. startWithTarget records the starting state and update computes from that state, not
 * from the last frame, so a start has to precede the updates. Containers keep the same start,
 * update, stop order for their inner actions. A call-back may stop the surrounding action in
 * mid-update; Sequence, Repeat and RepeatForever notice this by comparing _target with a copy
 * taken beforehand.
 */
#include "engine/ActionInterval.h"

#include "engine/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
constexpr double kEps = ActionInterval::kTimeEpsilon;
constexpr float kPi = 3.14159265358979f;
} // namespace

DelayTime* DelayTime::create(float seconds) {
    return autoreleased(new DelayTime(seconds));
}

DelayedCall* DelayedCall::create(float seconds, std::function<void(double)> function, double headStart) {
    return autoreleased(new DelayedCall(seconds, std::move(function), headStart));
}

void DelayedCall::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Set after the base call so that the base cannot overwrite it. The overrun passed on by
    // update is measured from _elapsed, so the head start counts towards it.
    _elapsed = _headStart;
}

void DelayedCall::update(float t) {
    // Within kTimeEpsilon of the end counts as the end: the overrun may be a hair below zero, and is handed
    // on as it is so that the chain's times add up exactly.
    if (t >= 1 && _function)
        _function(_elapsed - _duration);
}

// Sequence ------------------------------------------------------------------------------------------

static float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0;
    // Null counts as zero here because this sum runs in the base initializer, before the
    // constructor body has looked at the elements.
    for (FiniteTimeAction* action : actions)
        total += action ? action->getDuration() : 0;
    return total;
}

// Lays the parts end to end: durations 1, 0 and 2 become 0 to 1, 1 to 1 and 1 to 3. The ends are
// summed in double but the total in float, so the last end may differ slightly from _duration; the
// kEps comparisons in update allow for that.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(totalDuration(actions)) {
    double start = 0;
    for (FiniteTimeAction* action : actions) {
        assert(action && "Sequence of a null action");
        if (!action)
            continue;
        const double end = start + action->getDuration();
        _parts.push_back(Part{action, start, end});
        start = end;
    }
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence(actions);
    sequence->autorelease();
    return sequence;
}

// No part is started yet. Each one starts in update when its time comes, so a move takes its
// starting position from where the earlier parts left the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : _parts)
        part.started = part.finished = false;
}

void Sequence::stop() {
    // Finished parts were already stopped by update, so only the one under way is left. Marking it
    // finished keeps a second stop() from stopping it again.
    for (Part& part : _parts)
        if (part.started && !part.finished) {
            part.action->stop();
            part.finished = true;
        }
    ActionInterval::stop();
}

// Each part is either over (brought to 1 and stopped once), under way, or still ahead (reset).
// With parts 0 to 1 and 1 to 3, t = 0.5 gives now = 1.5: the first part is completed if it was not
// yet, and the second gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    // Eased sequences may move backwards: a part passed again is restarted, later parts are reset.
    const double now = t >= 1 ? _duration : t * static_cast<double>(_duration);
    Node* target = _target;
    bool reached = false;
    for (Part& part : _parts) {
        if (reached || now + kEps < part.start) {
            reached = true;
            if (part.started && !part.finished)
                part.action->stop();
            part.started = part.finished = false;
            continue;
        }
        // A part of zero length has end equal to start, so it always ends up here and gets a
        // single update(1); the division further down therefore never sees a zero duration.
        if (now + kEps >= part.end) {
            if (part.finished)
                continue;
            if (!part.started) {
                part.started = true;
                part.action->startWithTarget(target);
            }
            // Set before update(1), because a call-back in there may stop this sequence, and
            // Sequence::stop must then leave this part to the stop() below.
            part.finished = true;
            part.action->update(1);
            part.action->stop();
        } else {
            if (part.finished || !part.started) {
                part.started = true;
                part.finished = false;
                part.action->startWithTarget(target);
            }
            // The tolerance lets a part begin up to kEps early, so this fraction can be a hair
            // below zero.
            part.action->update(static_cast<float>((now - part.start) / part.action->getDuration()));
            reached = true;
        }
        if (_target != target) // a call-back stopped this sequence
            return;
    }
}

// Repeat --------------------------------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * times), _inner(action), _times(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    assert(action && "Repeat of a null action");
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    if (_times > 0)
        _inner->startWithTarget(target);
}

void Repeat::stop() {
    // Once all passes are complete, update has already stopped the inner action, and with zero
    // times it was never started. Only a run cut short has something to stop.
    if (_completed < _times)
        _inner->stop();
    ActionInterval::stop();
}

// Completes every pass that the time has gone beyond, then positions the current one. With an
// inner action of 2 s repeated 3 times, t = 0.75 gives now = 4.5: two passes are complete and the
// third gets (4.5 - 4) / 2 = 0.25.
void Repeat::update(float t) {
    const double length = _inner->getDuration();
    const double now = t >= 1 ? _duration : t * static_cast<double>(_duration);
    // At the end, or when the inner action has no length to divide by, all remaining passes are
    // run in this one call.
    unsigned reached = _times;
    if (length > 0 && t < 1)
        reached = std::min<unsigned>(_times, static_cast<unsigned>(std::floor((now + kEps) / length)));
    Node* target = _target;
    while (_completed < reached) {
        _inner->update(1);
        _inner->stop();
        ++_completed;
        if (_target != target)
            return;
        if (_completed < _times)
            _inner->startWithTarget(target);
    }
    // _completed may have been raised up to kEps early, or an ease may have moved time backwards;
    // both make the difference negative, and the clamp turns it into 0. Completed passes are not
    // undone.
    if (_completed < _times && length > 0)
        _inner->update(static_cast<float>(std::clamp((now - _completed * length) / length, 0.0, 1.0)));
}

// RepeatForever -------------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    assert(action && "RepeatForever of a null action");
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

// The inner action keeps its own time. When it is done it is restarted and given the time it ran
// over, so the loop does not drift: an inner action of 1 s that has reached 1.25 starts again with
// a step of 0.25. At most one restart happens per call.
void RepeatForever::step(float dt) {
    Node* target = _target;
    _inner->step(dt);
    // If a call-back stopped this action, the inner one must not be started again.
    if (_target != target || !_inner->isDone())
        return;
    const double overrun = std::max(0.0, _inner->getElapsed() - _inner->getDuration());
    _inner->stop();
    _inner->startWithTarget(target);
    _inner->step(static_cast<float>(overrun));
}

// Moves, fades, scales ------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (_target)
        _target->setPosition(_start + (_end - _start) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

// The position is computed from _start, so a position set by other code during the run is
// overwritten at the next update.
void MoveBy::update(float t) {
    if (_target)
        _target->setPosition(_start + _delta * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target)
        return;
    // An elastic ease overshoots past 0 and 1: the opacity stops at its limits instead of wrapping round.
    const float opacity = std::clamp(_from + (_to - _from) * t, 0.0f, 255.0f);
    // Adding 0.5 makes the cast round to the nearest value: 127.5 becomes 128, while the upper
    // limit of 255 stays 255.
    _target->setOpacity(static_cast<uint8_t>(opacity + 0.5f));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (_target)
        _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

// Blink ---------------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) {
    return autoreleased(new Blink(duration, times));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // Restores the visibility even when the action is cut short in a hidden phase; it needs
    // _target, so it comes before the base stop.
    if (_target)
        _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target || _times <= 0)
        return;
    if (t >= 1) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is hidden in the first half of its slice and visible in the second. With 2 times
    // the slice is 0.5: t = 0.1 hides the node, 0.3 shows it and 0.6 hides it again.
    const float slice = 1.0f / static_cast<float>(_times);
    const float within = std::fmod(t, slice);
    _target->setVisible(within > slice / 2);
}

// Elastic easing ------------------------------------------------------------------------------------

EaseElasticOut::EaseElasticOut(ActionInterval* action, float period)
    : ActionInterval(action->getDuration()), _inner(action), _period(period) {}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    assert(action && "EaseElasticOut of a null action");
    auto* ease = new EaseElasticOut(action, period);
    ease->autorelease();
    return ease;
}

float EaseElasticOut::ease(float t, float period) {
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0.0f : 1.0f;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

void EaseElasticOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void EaseElasticOut::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void EaseElasticOut::update(float t) {
    // Only update is called on the inner action, not step, and the eased value may exceed 1 and
    // then fall back.
    _inner->update(ease(t, _period));
}

} // namespace engine
