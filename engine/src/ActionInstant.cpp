/*
 * Actions that call a function or switch their target's visibility when updated; an empty
 * function, or a null target for Show and Hide, makes the update do nothing.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}

void CallFunc::update(float) {
    if (_function)
        _function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return autoreleased(new CallFuncN(std::move(function)));
}

void CallFuncN::update(float) {
    // The target is passed on unchecked and is null after stop().
    if (_function)
        _function(_target);
}

Show* Show::create() {
    return autoreleased(new Show());
}

void Show::update(float) {
    if (_target)
        _target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

void Hide::update(float) {
    if (_target)
        _target->setVisible(false);
}

} // namespace engine
