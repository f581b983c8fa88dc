#pragma once

#include "engine/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class ScrollView;
class Touch;

// Told when a scroll view moves its content.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

// Shows a window (the view size) onto a larger container that the player drags sideways. What lies outside
// the window is not drawn. The container is a child; the delegate is not owned.
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal };

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    // Offset of the container, limited so that it never leaves the window empty on one side.
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    bool isDragging() const { return _dragging; }

    void onEnter() override;
    void onExit() override;
    void visit(DrawList& list, const Transform& parentTransform, uint8_t parentOpacity) const override;

protected:
    ScrollView() = default;
    bool initWithViewSize(const Size& viewSize, Node* container);
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);

private:
    Size _viewSize;
    Node* _container = nullptr; // child
    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::Horizontal;
    bool _dragging = false;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained by the dispatcher while registered
};

// Whether a point in world space lies in the window of every scroll view around the node, that is where the
// node can be drawn and touched.
bool isInsideScrollViews(const Node& node, const Vec2& worldPoint);

// Cuts a list of quads to a rectangle (design units), trimming their source regions to match.
void clipDrawCommands(DrawList& list, size_t first, const Rect& clip);

} // namespace engine
