/*
 * Keeps an action's target and resets its progress at each start.
 */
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

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    // Set before update, so a restart made inside update keeps its cleared flag.
    _done = true;
    update(1);
}

} // namespace engine
