#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

// A timed change of a node, stepped by the ActionManager once per frame. The target is a plain pointer:
// a node stops its actions before it dies.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Sets the progress, 0 at the start and 1 at the end.
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return _target; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }

protected:
    explicit FiniteTimeAction(float duration) : _duration(duration) {}
    float _duration;
};

// Runs over its duration. Elapsed time is kept in double so that 60 steps of 1/60 s reach one second.
// Stepping is final and inline: the frame loop steps every running action, and wrappers step their inner
// action directly. Subclasses shape the change in update().
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) final {
        _elapsed += dt;
        update(isDone() ? 1.0f : static_cast<float>(_elapsed / _duration));
    }
    bool isDone() const final { return _elapsed + kTimeEpsilon >= _duration; }
    double getElapsed() const { return _elapsed; }

    // Time differences below this count as equal (frame steps of 1/60 s do not add up exactly).
    static constexpr double kTimeEpsilon = 1e-5;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    double _elapsed = 0;
};

// Happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool _done = false;
};

} // namespace engine
