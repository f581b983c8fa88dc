/*
 * Actions with a duration of zero, whose effect sits in update(). Being FiniteTimeActions, they
 * fit into a Sequence between interval actions, for example to run code once a move has ended.
 */
#pragma once

#include "engine/Action.h"

#include <functional>

namespace engine {

class Node;

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;

private:
    // Whatever the function captures lives as long as the action does, so a captured RefPtr keeps
    // its object alive until then.
    explicit CallFunc(std::function<void()> function) : _function(std::move(function)) {}
    std::function<void()> _function;
};

// Calls a function with the action's target once.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    void update(float t) override;

private:
    explicit CallFuncN(std::function<void(Node*)> function) : _function(std::move(function)) {}
    std::function<void(Node*)> _function;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

} // namespace engine
