/*
 * Shows a container node through a view box and lets a touch drag it sideways. onEnter registers a
 * touch listener whose callbacks turn finger movement into setContentOffset calls, which limit the
 * position and inform the delegate. For drawing, visit first lets the node tree add its commands
 * and then trims exactly those commands to the box, so clipping happens on the geometry in the
 * draw list. isInsideScrollViews makes the matching test for a point and a node nested in such
 * views.
 */
#include "engine/ScrollView.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

#include <algorithm>

namespace engine {

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    view->initWithViewSize(viewSize, container);
    return autoreleased(view);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    Layer::init();
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0, 0});
    _viewSize = viewSize;
    setContentSize(viewSize);
    setContainer(container ? container : Node::create());
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    // Null is ignored, so a container can be exchanged but not taken away here. Passing the
    // current one must do nothing, or it would be removed, cleaned up and moved back to the start.
    if (!container || container == _container)
        return;
    if (_container)
        _container->removeFromParentAndCleanup(true);
    _container = container;
    _container->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the lower left corner, the container's position is the scroll offset
    // itself, which the offset methods rely on.
    _container->setAnchorPoint({0, 0});
    _container->setPosition(0, 0);
    addChild(_container);
}

Vec2 ScrollView::minContainerOffset() const {
    const Size content = _container ? _container->getContentSize() : Size();
    // The lowest offset brings the far edge of the content to the far edge of the view: 800 units
    // of content at scale 1 in a view of 300 give -500. Content smaller than the view gives 0 and
    // cannot move.
    return {std::min(0.0f, _viewSize.width - content.width * _container->getScaleX()),
            std::min(0.0f, _viewSize.height - content.height * _container->getScaleY())};
}

void ScrollView::setContentOffset(const Vec2& offset) {
    if (!_container)
        return;
    const Vec2 low = minContainerOffset();
    // Only x follows the request; y keeps its present value. The lower bound is at most 0, as
    // std::clamp requires.
    const Vec2 clamped(std::clamp(offset.x, low.x, 0.0f), _container->getPositionY());
    _container->setPosition(clamped);
    // The delegate is told even when the limits left the position unchanged.
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : Vec2();
}

void ScrollView::onEnter() {
    Layer::onEnter();
    // A listener that is still set is already registered; adding another would handle each
    // movement twice.
    if (_touchListener)
        return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener,
                                                                                          this);
}

void ScrollView::onExit() {
    if (_touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
    // No end callback can arrive through the removed listener, so the drag is closed here.
    _dragging = false;
    Layer::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!isVisible())
        return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(local))
        return false;
    _dragging = true;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    if (!_dragging)
        return;
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    // Both points are converted to the view's own space, so the container keeps pace with the
    // finger even if the view is scaled.
    const Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    setContentOffset({getContentOffset().x + (now.x - before.x), 0});
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    _dragging = false;
}

void ScrollView::visit(DrawList& list, const Transform& parentTransform, uint8_t parentOpacity) const {
    // Commands before this index belong to nodes drawn earlier and must not be trimmed to this
    // view.
    const size_t first = list.size();
    Node::visit(list, parentTransform, parentOpacity);
    const Transform world = parentTransform * getNodeToParentTransform();
    const Vec2 a = world.apply({0, 0});
    const Vec2 b = world.apply({_viewSize.width, _viewSize.height});
    clipDrawCommands(list, first,
                     Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
}

void clipDrawCommands(DrawList& list, size_t first, const Rect& clip) {
    size_t kept = first;
    // Survivors are moved down in place and keep their drawing order. `kept` never overtakes `i`,
    // so no command is overwritten before it is read.
    for (size_t i = first; i < list.size(); ++i) {
        DrawCommand command = list[i];
        const Rect& t = command.target;
        const float left = std::max(t.getMinX(), clip.getMinX());
        const float right = std::min(t.getMaxX(), clip.getMaxX());
        const float bottom = std::max(t.getMinY(), clip.getMinY());
        const float top = std::min(t.getMaxY(), clip.getMaxY());
        if (right <= left || top <= bottom)
            continue;
        if (command.texture && t.size.width > 0 && t.size.height > 0) {
            // Fractions cut from each side of the target, in drawing orientation (y up).
            float cutLeft = (left - t.getMinX()) / t.size.width;
            float cutRight = (t.getMaxX() - right) / t.size.width;
            const float cutBottom = (bottom - t.getMinY()) / t.size.height;
            const float cutTop = (t.getMaxY() - top) / t.size.height;
            // The cuts were measured on the drawn picture; in a mirrored one the left side shows
            // the right side of the source.
            if (command.flipX)
                std::swap(cutLeft, cutRight);
            Rect& s = command.source; // texture pixels, origin top left
            if (!command.rotated) {
                // With a quarter cut from the left, a source 40 pixels wide starts 10 pixels
                // further right and keeps 30. The source counts y downwards, so its origin moves
                // by the top cut.
                s = Rect(s.origin.x + cutLeft * s.size.width, s.origin.y + cutTop * s.size.height,
                         s.size.width * (1 - cutLeft - cutRight), s.size.height * (1 - cutTop - cutBottom));
            } else {
                // Stored turned 90° clockwise: the drawn left edge is the stored top, the drawn top the
                // stored right.
                s = Rect(s.origin.x + cutBottom * s.size.width, s.origin.y + cutLeft * s.size.height,
                         s.size.width * (1 - cutTop - cutBottom), s.size.height * (1 - cutLeft - cutRight));
            }
        }
        // `t` refers to command.target, so the target may change only after the source has been
        // worked out from it.
        command.target = Rect(left, bottom, right - left, top - bottom);
        list[kept++] = command;
    }
    list.resize(kept);
}

bool isInsideScrollViews(const Node& node, const Vec2& worldPoint) {
    // The walk starts at the parent, so a scroll view is not tested against its own box. A node
    // outside any scroll view gives true.
    for (const Node* n = node.getParent(); n; n = n->getParent()) {
        const auto* view = dynamic_cast<const ScrollView*>(n);
        if (!view)
            continue;
        const Size& size = view->getViewSize();
        if (!Rect(0, 0, size.width, size.height).containsPoint(view->convertToNodeSpace(worldPoint)))
            return false;
    }
    return true;
}

} // namespace engine
