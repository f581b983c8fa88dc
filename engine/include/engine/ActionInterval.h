#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

// Overrides nothing, so only the time passes. A delay of 0 seconds is done at once, and step()
// then skips the division by the duration.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);

private:
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}
};

// Waits, then calls a function with the time by which the frame that ended the wait overran it. It is meant
// for a chain of one-shot calls where each call arms the next (a loop whose delay changes from call to
// call): started with that overrun as its head start, the next link is due one delay after this one was
// due, not after the frame that ran it, so the chain keeps the pace of its delays over many links instead
// of losing the rest of a frame at each one. Runs by itself on a node, not inside a Sequence or a Repeat.
class DelayedCall : public ActionInterval {
public:
    static DelayedCall* create(float seconds, std::function<void(double overrun)> function,
                               double headStart = 0);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    DelayedCall(float seconds, std::function<void(double)> function, double headStart)
        : ActionInterval(seconds), _function(std::move(function)), _headStart(headStart) {}
    std::function<void(double)> _function;
    double _headStart;
};

// Runs its actions one after the other. An instant action that follows a finished one runs in the same step.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    struct Part {
        RefPtr<FiniteTimeAction> action;
        double start = 0;
        double end = 0;
        bool started = false;
        bool finished = false;
    };
    std::vector<Part> _parts;
};

// Runs an action a number of times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Repeat(FiniteTimeAction* action, unsigned times);

    RefPtr<FiniteTimeAction> _inner;
    unsigned _times;
    unsigned _completed = 0;
};

// Restarts an interval action whenever it ends, carrying over the time it overran.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Ends only by being stopped or removed. It is no FiniteTimeAction, so Sequence and Repeat
    // cannot take it.
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(ActionInterval* action) : _inner(action) {}
    RefPtr<ActionInterval> _inner;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, const Vec2& position) : ActionInterval(duration), _end(position) {}
    Vec2 _start;
    Vec2 _end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), _delta(delta) {}
    // Needed because update() gets the total progress, not the change since the last step.
    Vec2 _start;
    Vec2 _delta;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), _to(opacity) {}
    uint8_t _from = 255;
    uint8_t _to;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    // Sets only the end value; the node is not made transparent first.
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), _endX(sx), _endY(sy) {}
    float _startX = 1, _startY = 1;
    float _endX, _endY;
};

// Toggles visibility `times` times over the duration; the node ends as visible as it started.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Blink(float duration, int times) : ActionInterval(duration), _times(times) {}
    int _times;
    // Kept here because blinking changes the node's own visibility, which then no longer tells how
    // it started.
    bool _originalVisible = true;
};

// Elastic ease-out of another interval action: overshoots, then settles; 0 and 1 map to themselves.
class EaseElasticOut : public ActionInterval {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    static float ease(float t, float period);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    EaseElasticOut(ActionInterval* action, float period);
    RefPtr<ActionInterval> _inner;
    float _period;
};

} // namespace engine
