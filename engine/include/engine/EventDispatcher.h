#pragma once

#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

// The one touch of the one-touch-at-a-time model, in design units.
class Touch {
public:
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    int getID() const { return 0; }

    void setTouchInfo(const Vec2& location, bool began);

private:
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
};

class Event {
public:
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    bool _stopped = false;
};

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Keyboard };
    Kind getKind() const { return _kind; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    Node* getSceneGraphNode() const { return _node; }

protected:
    explicit EventListener(Kind kind) : _kind(kind) {}

private:
    friend class EventDispatcher;
    Kind _kind;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr; // plain: the node removes its listeners before it dies
    int _fixedPriority = 0;
};

// Claims a touch in onTouchBegan (return true); a claimed touch's moves, end or cancel go only to it.
// With swallowing on, a claimed touch is not offered to listeners further down.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // A listener that hands each phase of a touch to the handler's own onTouchBegan, onTouchMoved,
    // onTouchEnded and onTouchCancelled. The handler must outlive the listener's registration.
    template <class Handler> static EventListenerTouchOneByOne* createFor(Handler* handler) {
        EventListenerTouchOneByOne* listener = create();
        listener->onTouchBegan = [handler](Touch* touch, Event* event) {
            return handler->onTouchBegan(touch, event);
        };
        listener->onTouchMoved = [handler](Touch* touch, Event* event) {
            handler->onTouchMoved(touch, event);
        };
        listener->onTouchEnded = [handler](Touch* touch, Event* event) {
            handler->onTouchEnded(touch, event);
        };
        listener->onTouchCancelled = [handler](Touch* touch, Event* event) {
            handler->onTouchCancelled(touch, event);
        };
        return listener;
    }

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

// Delivers touches and keys. Scene-graph listeners are asked in reverse drawing order (a node drawn
// later is asked first); only listeners of running, visible-in-tree nodes take part. Fixed-priority
// listeners (lower value first) are asked after the scene-graph ones.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    bool hasListener(const EventListener* listener) const;

    // `root` is the running scene: its drawing order decides scene-graph priority.
    void dispatch(const InputEvent& event, Node* root);
    // Ends a claimed touch as cancelled (e.g. when the window loses focus).
    void cancelTouch(Node* root);

private:
    // Registered, and its node (if any) in the running scene: a listener taken into a list before a
    // call-back is asked only if the call-back left it so.
    static bool isListening(const EventListener* listener);
    std::vector<EventListener*> orderedListeners(EventListener::Kind kind, Node* root) const;
    void dispatchTouch(const InputEvent& event, Node* root);
    void dispatchKey(const InputEvent& event, Node* root);

    std::vector<EventListener*> _listeners; // retained
    std::vector<EventListener*> _claimed;   // retained while they hold the current touch
    Touch _touch;
    bool _touchDown = false;
};

} // namespace engine
