#pragma once

#include "engine/DrawList.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <string>
#include <vector>

namespace engine {

class Action;

// A node of the scene graph. A parent retains its children; every other pointer to a node is a plain
// reference that stays valid while the node is in the graph. Transforms are computed lazily: setters
// mark the node dirty and getNodeToParentTransform() recomputes when asked.
class Node : public Ref {
public:
    static Node* create();

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getParent() const { return _parent; }
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of the subtree (this node excluded) for the first node of that name.
    Node* findByName(const std::string& name) const;
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    // Own rectangle (0, 0, content size) in the parent's space.
    Rect getBoundingBox() const;

    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // Look
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }

    // Life in the running scene
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    bool isRunning() const { return _running; }
    // Stops this node's actions and those of its subtree (called when a node is removed with cleanup).
    virtual void cleanup();

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    // Pause and resume this node's actions (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return _actionsPaused; }

    // Drawing: appends this node's quads, then its children's in z order.
    virtual void visit(DrawList& list, const Transform& parentTransform, uint8_t parentOpacity) const;

    // Children sorted by local z order, ties in insertion order.
    std::vector<Node*> sortedChildren() const;

protected:
    Node();
    ~Node() override;
    virtual bool init() { return true; }
    // Appends this node's own quads. `transform` maps node space to design space.
    virtual void draw(DrawList& list, const Transform& transform, uint8_t opacity) const {}
    void markTransformDirty() { _transformDirty = true; }

private:
    void insertChild(Node* child, int localZOrder);

    Node* _parent = nullptr;      // plain back pointer; the parent retains this node
    std::vector<Node*> _children; // retained
    std::string _name;
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;
    int _tag = -1;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1;
    float _scaleY = 1;
    bool _ignoreAnchorPointForPosition = false;
    mutable bool _transformDirty = true;
    mutable Transform _transform;

    bool _visible = true;
    uint8_t _opacity = 255;
    bool _cascadeOpacity = true;
    Color3B _color;
    bool _running = false;
    bool _actionsPaused = false;
};

} // namespace engine
