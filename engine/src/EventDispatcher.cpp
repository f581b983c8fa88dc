/*
 * Delivers touches and keys to registered listeners, working out their order from the scene for
 * each new touch and each key event. Listeners that accept the start of a touch are kept in
 * _claimed, and only they receive its moves and its end. Registration holds one reference and a
 * claim holds a second, each released on its own. Handlers may add or remove listeners while they
 * run, so dispatch walks retained snapshots and checks each listener again just before calling it.
 */
#include "engine/EventDispatcher.h"

#include "engine/Node.h"
#include "engine/RetainedSnapshot.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

void Touch::setTouchInfo(const Vec2& location, bool began) {
    // Reads _location before it is overwritten. A touch that begins at (10, 10) and moves to (15,
    // 10) then has (10, 10) as its previous location; at the beginning both are equal.
    _previousLocation = began ? location : _location;
    _location = location;
    if (began)
        _startLocation = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return autoreleased(new EventListenerKeyboard());
}

EventDispatcher::~EventDispatcher() {
    for (EventListener* listener : _claimed)
        listener->release();
    for (EventListener* listener : _listeners) {
        // Lets a listener that is still held elsewhere be registered again.
        listener->_registered = false;
        listener->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->_registered)
        return;
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->_registered)
        return;
    listener->retain();
    listener->_registered = true;
    // A null _node is what marks a fixed-priority listener in isListening and orderedListeners.
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The pointer is only compared until it is found, so an unregistered listener is left
    // untouched.
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end())
        return;
    _listeners.erase(it);
    listener->_registered = false;
    listener->_node = nullptr;
    auto claimed = std::find(_claimed.begin(), _claimed.end(), listener);
    if (claimed != _claimed.end()) {
        _claimed.erase(claimed);
        listener->release();
    }
    // The registration's reference goes last, because it may be the one that keeps the listener
    // alive.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Gathered first, since removeEventListener erases from _listeners and would invalidate the
    // loop over it.
    std::vector<EventListener*> matching;
    for (EventListener* listener : _listeners)
        if (listener->_node == node)
            matching.push_back(listener);
    for (EventListener* listener : matching)
        removeEventListener(listener);
}

bool EventDispatcher::hasListener(const EventListener* listener) const {
    return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

// Asked just before a call, as an earlier handler may have removed the listener or taken its node
// out of the running scene.
bool EventDispatcher::isListening(const EventListener* listener) {
    return listener->_registered && (!listener->_node || listener->_node->isRunning());
}

// Visible nodes of the running scene in drawing order.
static void collectDrawingOrder(const Node* node, std::unordered_map<const Node*, size_t>& order) {
    // Skips the whole subtree: descendants of an invisible node get no number, so orderedListeners
    // leaves their listeners out.
    if (!node->isVisible())
        return;
    const std::vector<Node*> children = node->sortedChildren();
    size_t i = 0;
    // Children with a negative z-order are drawn before their parent, the others after it. A node
    // with children at -1 and 2 gives the first child 0, itself 1 and the second child 2. This
    // relies on the children being sorted by ascending z-order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectDrawingOrder(children[i], order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i)
        collectDrawingOrder(children[i], order);
}

// Scene listeners come first, from the front of the picture to the back, followed by the fixed
// ones by ascending priority number. Without a root only the fixed ones are left.
std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Kind kind, Node* root) const {
    std::unordered_map<const Node*, size_t> drawingOrder;
    if (root)
        collectDrawingOrder(root, drawingOrder);
    std::vector<std::pair<size_t, EventListener*>> sceneGraph;
    std::vector<EventListener*> fixed;
    for (EventListener* listener : _listeners) {
        if (listener->getKind() != kind || !listener->isEnabled())
            continue;
        if (!listener->_node) {
            fixed.push_back(listener);
            continue;
        }
        auto found = drawingOrder.find(listener->_node);
        if (found != drawingOrder.end() && listener->_node->isRunning())
            sceneGraph.emplace_back(found->second, listener);
    }
    // Drawn later, asked first; listeners of one node in the order they were added.
    std::stable_sort(sceneGraph.begin(), sceneGraph.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    });
    std::vector<EventListener*> ordered;
    for (const auto& [order, listener] : sceneGraph)
        ordered.push_back(listener);
    ordered.insert(ordered.end(), fixed.begin(), fixed.end());
    return ordered;
}

void EventDispatcher::dispatch(const InputEvent& event, Node* root) {
    switch (event.type) {
    case InputEvent::Type::TouchBegan:
    case InputEvent::Type::TouchMoved:
    case InputEvent::Type::TouchEnded:
    case InputEvent::Type::TouchCancelled:
        dispatchTouch(event, root);
        break;
    case InputEvent::Type::KeyPressed:
    case InputEvent::Type::KeyReleased:
        dispatchKey(event, root);
        break;
    default:
        break;
    }
}

void EventDispatcher::dispatchTouch(const InputEvent& event, Node* root) {
    using Type = InputEvent::Type;
    if (event.type == Type::TouchBegan) {
        if (_touchDown) // one touch at a time: a second press ends the first as cancelled
            cancelTouch(root);
        _touchDown = true;
        _touch.setTouchInfo(event.location, true);
        const RetainedSnapshot<EventListener> listeners(
            orderedListeners(EventListener::Kind::TouchOneByOne, root));
        for (EventListener* base : listeners) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            if (!isListening(listener) || !listener->isEnabled() || !listener->onTouchBegan)
                continue;
            Event e;
            // A handler that removed its own listener must not be claimed even if it returns true:
            // the removal is already over and would not release the claim's reference.
            if (listener->onTouchBegan(&_touch, &e) && listener->_registered) {
                listener->retain();
                _claimed.push_back(listener);
                if (listener->isSwallowTouches())
                    break;
            }
            if (e.isStopped())
                break;
        }
        return;
    }
    if (!_touchDown)
        return;
    _touch.setTouchInfo(event.location, false);
    // Taken before the claims are released below, so that the listeners stay alive until their
    // handlers have run.
    const RetainedSnapshot<EventListener> claimed(_claimed);
    // The touch is closed before the handlers are called, so one that starts or cancels a touch
    // finds none down.
    if (event.type != Type::TouchMoved) {
        for (EventListener* listener : _claimed)
            listener->release();
        _claimed.clear();
        _touchDown = false;
    }
    for (EventListener* base : claimed) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
        // Enabled state is not asked here: a listener disabled after claiming a touch still gets
        // the rest of it.
        if (!isListening(listener))
            continue;
        Event e;
        if (event.type == Type::TouchMoved && listener->onTouchMoved)
            listener->onTouchMoved(&_touch, &e);
        else if (event.type == Type::TouchEnded && listener->onTouchEnded)
            listener->onTouchEnded(&_touch, &e);
        else if (event.type == Type::TouchCancelled && listener->onTouchCancelled)
            listener->onTouchCancelled(&_touch, &e);
    }
}

void EventDispatcher::cancelTouch(Node* root) {
    if (!_touchDown)
        return;
    // Sent through dispatchTouch like a real cancel, at the last known location, so claims are
    // told and released in the same way.
    InputEvent cancel;
    cancel.type = InputEvent::Type::TouchCancelled;
    cancel.location = _touch.getLocation();
    dispatchTouch(cancel, root);
}

void EventDispatcher::dispatchKey(const InputEvent& event, Node* root) {
    // Keys have no claims: a release goes to the listeners present at that moment, whoever
    // received the press, until one stops the event.
    const RetainedSnapshot<EventListener> listeners(orderedListeners(EventListener::Kind::Keyboard, root));
    for (EventListener* base : listeners) {
        auto* listener = static_cast<EventListenerKeyboard*>(base);
        if (!isListening(listener))
            continue;
        Event e;
        if (event.type == InputEvent::Type::KeyPressed && listener->onKeyPressed)
            listener->onKeyPressed(event.key, &e);
        else if (event.type == InputEvent::Type::KeyReleased && listener->onKeyReleased)
            listener->onKeyReleased(event.key, &e);
        if (e.isStopped())
            break;
    }
}

} // namespace engine
