#include "engine/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    update(isDone() ? 1.0f : static_cast<float>(_elapsed / _duration));
}

bool ActionInterval::isDone() const {
    return _elapsed + kTimeEpsilon >= _duration;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    _done = true;
    update(1);
}

} // namespace engine
