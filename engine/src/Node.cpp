/*
 * Implements the scene tree: a parent holds a counted reference on each child, while the child's
 * pointer back owns nothing. Adding to a running node enters the child at once; removal exits a
 * running child, optionally cleans it up, then detaches it. Geometry setters only mark the local
 * transform dirty, and it is rebuilt at the next read. visit walks the tree in z-order, handing
 * the combined transform and opacity down and collecting into one DrawList. Actions are kept by
 * the Director's ActionManager, with the node as their target.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/RetainedSnapshot.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}
// One counter serves all nodes, so a later call gives a larger number and equal z-orders resolve
// by who came last.
unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}
} // namespace

Node* Node::create() {
    auto* node = new Node();
    node->init();
    return autoreleased(node);
}

Node::Node() = default;

Node::~Node() {
    if (Director* director = Director::peekInstance()) {
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    for (Node* child : _children) {
        // A child someone else retains outlives this node, so its back pointer is cleared before
        // the reference is dropped.
        child->_parent = nullptr;
        child->release();
    }
}

// Tree ----------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->setName(name);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "addChild of a null node");
    assert((!child || !child->_parent) && "a node has one parent");
    // Where asserts are compiled out, a null child, one that already has a parent, or the node
    // itself is ignored.
    if (!child || child->_parent || child == this)
        return;
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _children.push_back(child);
    // Comes last, so onEnter finds the child fully linked. Under a parent that is not running, the
    // child waits for the parent's own onEnter.
    if (_running)
        child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end())
        return;
    RefPtr<Node> keep = child; // its onExit may remove it again, and so drop our reference
    if (child->_running)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // Find again: onExit may have changed the children.
    it = std::find(_children.begin(), _children.end(), child);
    // Already removed by a callback: its reference was released there, and a second release would
    // unbalance the count.
    if (it == _children.end())
        return;
    _children.erase(it);
    child->_parent = nullptr;
    child->release();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Asks for the last child afresh each round, since callbacks may change _children and would
    // invalidate an iterator.
    while (!_children.empty())
        removeChild(_children.back(), cleanup);
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name)
            return child;
    return nullptr;
}

// Depth-first search in z-order: a child is tested, then its whole subtree, before the next
// sibling. The node itself is not tested.
Node* Node::findByName(const std::string& name) const {
    for (Node* child : sortedChildren()) {
        if (child->_name == name)
            return child;
        if (Node* found = child->findByName(name))
            return found;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (_localZOrder == z)
        return;
    _localZOrder = z;
    // A changed z-order also counts as a new arrival: moved from 0 to 5, the node sorts after
    // siblings already at 5.
    _orderOfArrival = nextOrderOfArrival();
}

// Sorts a copy, leaving _children as it is; z-orders 1, -1, 1 with arrivals 1, 2, 3 come out as
// arrivals 2, 1, 3.
std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted = _children;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder)
            return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    return sorted;
}

// Geometry ------------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY) {
    setScale(_scaleX, scaleY);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

Rect Node::getBoundingBox() const {
    const Transform t = getNodeToParentTransform();
    // Two opposite corners are enough because the transform only scales and shifts; min and abs
    // cope with negative scales. Width 10 at scale -1 and offset 100 maps to 100 and 90, giving x
    // 90, width 10.
    const Vec2 a = t.apply({0, 0});
    const Vec2 b = t.apply({_contentSize.width, _contentSize.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Transform Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        const Vec2 anchor = getAnchorPointInPoints();
        Vec2 origin = _position;
        // A node that ignores its anchor for positioning puts its bottom-left corner at its position.
        if (_ignoreAnchorPointForPosition)
            origin = origin + anchor;
        // Scaling pivots on the anchor. For position (100, 50), size 40x20, anchor (0.5, 0.5) and
        // scale 2, the anchor is (20, 10) in points and the offset (60, 30), so the anchor lands
        // back on (100, 50).
        _transform = {_scaleX, _scaleY, origin.x - _scaleX * anchor.x, origin.y - _scaleY * anchor.y};
        _transformDirty = false;
    }
    return _transform;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Transform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Look ----------------------------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    _visible = visible;
}

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned opacity = _opacity;
    for (const Node* p = _parent; p; p = p->_parent) {
        // A parent that does not cascade cuts off itself and everything above it.
        if (!p->_cascadeOpacity)
            break;
        // Integer division rounds down at each level: 128 under a parent of 128 shows as 64.
        opacity = opacity * p->_opacity / 255;
    }
    return static_cast<uint8_t>(opacity);
}

// Life in the running scene -------------------------------------------------------------------------

// The loops over the children walk a retained copy: a child's call-back may add or remove siblings,
// and a sibling it removed is skipped.
void Node::onEnter() {
    // Set before the loop, so a child that a callback adds is entered by addChild at once; the
    // snapshot does not contain it.
    _running = true;
    const RetainedSnapshot<Node> children(_children);
    for (Node* child : children)
        if (child->_parent == this && !child->_running)
            child->onEnter();
}

void Node::onExit() {
    const RetainedSnapshot<Node> children(_children);
    for (Node* child : children)
        if (child->_parent == this && child->_running)
            child->onExit();
    _running = false;
}

void Node::cleanup() {
    stopAllActions();
    const RetainedSnapshot<Node> children(_children);
    for (Node* child : children)
        if (child->_parent == this)
            child->cleanup();
}

// Actions -------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    assert(action && "runAction of a null action");
    if (action)
        actionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::pause() {
    _actionsPaused = true;
}

void Node::resume() {
    _actionsPaused = false;
}

// Drawing -------------------------------------------------------------------------------------------

void Node::visit(DrawList& list, const Transform& parentTransform, uint8_t parentOpacity) const {
    if (!_visible)
        return;
    const Transform transform = parentTransform * getNodeToParentTransform();
    const uint8_t opacity = static_cast<uint8_t>(unsigned(_opacity) * parentOpacity / 255);
    // Without cascading, children start again from 255, so this node's opacity and those above it
    // no longer count.
    const uint8_t childOpacity = _cascadeOpacity ? opacity : 255;
    const std::vector<Node*> children = sortedChildren();
    size_t i = 0;
    // Children below zero draw before the node, the rest after it: z-orders -1, 0, 2 give -1,
    // node, 0, 2.
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i)
        children[i]->visit(list, transform, childOpacity);
    draw(list, transform, opacity);
    for (; i < children.size(); ++i)
        children[i]->visit(list, transform, childOpacity);
}

} // namespace engine
