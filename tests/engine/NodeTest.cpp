#include "EngineFixture.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Layer.h"
#include "engine/Node.h"

#include <functional>

using namespace engine;
using rovix::test::EngineFixture;

namespace {
// Counts enter/exit and lives so tests can see when the graph lets go of a node; the hooks run after
// the node itself has entered or exited, as a game node that rearranges the graph there does.
class ProbeNode : public Node {
public:
    static ProbeNode* create(int* alive) { return autoreleased(new ProbeNode(alive)); }
    void onEnter() override {
        Node::onEnter();
        ++entered;
        if (enterHook)
            enterHook();
    }
    void onExit() override {
        ++exited;
        Node::onExit();
        if (exitHook)
            exitHook();
    }
    int entered = 0;
    int exited = 0;
    std::function<void()> enterHook;
    std::function<void()> exitHook;

private:
    // Construction is private, so a probe comes from create() and is autoreleased from the start.
    explicit ProbeNode(int* alive) : _alive(alive) { ++*_alive; }
    ~ProbeNode() override { --*_alive; }
    // Borrowed from the test. The destructor writes to it, so the counter must outlive the probes
    // that use it.
    int* _alive;
};
} // namespace

using NodeTest = EngineFixture;

TEST_F(NodeTest, AutoreleasedNodeDiesAtTheEndOfTheFrameUnlessSomethingKeepsIt) {
    int alive = 0;
    ProbeNode::create(&alive);
    ProbeNode* kept = ProbeNode::create(&alive);
    scene->addChild(kept);
    // The first node has no holder but lives on until the frame ends, which is when autoreleased
    // references are dropped.
    EXPECT_EQ(alive, 2);
    stepFrames(1);
    EXPECT_EQ(alive, 1);
    kept->removeFromParent();
    // The scene held the last reference, so removal destroys the node at once without waiting for
    // a frame.
    EXPECT_EQ(alive, 0);

    RefPtr<ProbeNode> held = ProbeNode::create(&alive);
    stepFrames(1);
    EXPECT_EQ(alive, 1);
    held.reset();
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, RemovalWithCleanupStopsTheSubtreesActions) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int fired = 0;
    child->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++fired; })}));
    // Keeps the parent, and through it the child, alive after the scene lets go, so that both can
    // be inspected and added again.
    RefPtr<Node> keep = parent;
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    scene->addChild(parent);
    // The delay of 0.1 s lasts about 6 frames, so 20 would be enough for the call to fire if the
    // action had only been paused.
    stepFrames(20);
    EXPECT_EQ(fired, 0);
}

// Pausing a node holds its own actions only; the game holds a whole subtree by pausing every node of it,
// and each action then goes on from where it stopped.
TEST_F(NodeTest, PausingEveryNodeOfASubtreeHoldsItsActionsUntilResumed) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    scene->addChild(parent);
    // The move covers 60 units in one second, which is one unit per frame. Positions below can
    // therefore be read as frames run.
    for (Node* node : {parent, child, grandchild})
        node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    stepFrames(30);

    parent->pause();
    stepFrames(6);
    EXPECT_NEAR(parent->getPositionX(), 30, 0.01);
    EXPECT_NEAR(child->getPositionX(), 36, 0.01) << "a child's actions do not follow its parent's pause";

    // A std::function is used because the lambda calls itself by name.
    std::function<void(Node*, bool)> pauseTree = [&](Node* node, bool pause) {
        pause ? node->pause() : node->resume();
        for (Node* below : node->getChildren())
            pauseTree(below, pause);
    };
    pauseTree(parent, true);
    // Long enough to complete every move if any were still running.
    stepFrames(60);
    EXPECT_NEAR(child->getPositionX(), 36, 0.01);
    EXPECT_NEAR(grandchild->getPositionX(), 36, 0.01);
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 1u);

    pauseTree(parent, false);
    stepFrames(10);
    EXPECT_NEAR(parent->getPositionX(), 40, 0.01);
    EXPECT_NEAR(child->getPositionX(), 46, 0.01);
    stepFrames(30);
    // At 46 after the last check, the node would reach 76 after 30 more frames, but the move ends
    // at 60 and the finished action is removed.
    EXPECT_NEAR(grandchild->getPositionX(), 60, 0.01);
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtreeOnce) {
    int alive = 0;
    ProbeNode* parent = ProbeNode::create(&alive);
    ProbeNode* child = ProbeNode::create(&alive);
    parent->addChild(child);
    // Joining a parent that is not in the running scene does not enter the child. That waits until
    // the parent is added.
    EXPECT_EQ(child->entered, 0);
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->entered, 1);
    // Without this reference the removal would destroy both probes, and the counters below could
    // not be read.
    RefPtr<Node> keep = parent;
    parent->removeFromParent();
    EXPECT_EQ(child->exited, 1);
    EXPECT_FALSE(child->isRunning());
}

// Guards the loops over a parent's children against a child's onEnter or onExit that removes a later
// sibling: the loop must not touch the sibling after it dies, nor enter or exit it once it has left.
TEST_F(NodeTest, SiblingRemovedByAnEarlierChildsEnterOrExitIsSkipped) {
    struct Case {
        const char* name;
        bool fromEnter;
        bool heldElsewhere;
    };
    for (const Case& c : {Case{"onEnter, held by the parent only", true, false},
                          Case{"onEnter, held elsewhere too", true, true},
                          Case{"onExit, held by the parent only", false, false},
                          Case{"onExit, held elsewhere too", false, true}}) {
        SCOPED_TRACE(c.name);
        int alive = 0;
        RefPtr<Node> parent = Node::create();
        ProbeNode* first = ProbeNode::create(&alive);
        ProbeNode* second = ProbeNode::create(&alive);
        parent->addChild(first);
        parent->addChild(second);
        RefPtr<ProbeNode> held = c.heldElsewhere ? second : nullptr;
        if (!c.fromEnter)
            scene->addChild(parent.get());
        (c.fromEnter ? first->enterHook : first->exitHook) = [second] { second->removeFromParent(); };
        stepFrames(1); // the frame's pool lets go, so removing the second node may free it

        if (c.fromEnter)
            scene->addChild(parent.get());
        else
            parent->removeFromParent();
        EXPECT_EQ(alive, c.heldElsewhere ? 2 : 1);
        EXPECT_EQ(parent->getChildrenCount(), 1u);
        if (c.heldElsewhere) {
            EXPECT_EQ(second->entered, c.fromEnter ? 0 : 1);
            EXPECT_EQ(second->exited, c.fromEnter ? 0 : 1);
            EXPECT_FALSE(second->isRunning());
        }
        first->enterHook = nullptr;
        first->exitHook = nullptr;
        parent->removeFromParent();
    }
}

// Guards removeChild() against a child that leaves its parent a second time from its own onExit: the
// removal must not go on with the child after the inner removal freed it.
TEST_F(NodeTest, ChildThatRemovesItselfFromItsOnExitIsRemovedOnce) {
    int alive = 0;
    ProbeNode* child = ProbeNode::create(&alive);
    scene->addChild(child);
    child->exitHook = [child] { child->removeFromParent(); };
    stepFrames(1);
    child->removeFromParent();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, TransformsFollowAnchorScaleAndParent) {
    Node* parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(1000, 500);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0, 0});
    child->setPosition(50, 25);
    parent->addChild(child);
    scene->addChild(parent);

    // Scaled by 2 the node is 400 × 200, and its centred anchor puts the corner at (1000 - 200,
    // 500 - 100).
    EXPECT_EQ(parent->getBoundingBox(), Rect(800, 400, 400, 200));
    // The child's offset is scaled by its parent: 800 + 50 × 2 = 900 and 400 + 25 × 2 = 450. The
    // way back divides, so (920 - 900) / 2 = 10.
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(900, 450));
    EXPECT_EQ(child->convertToNodeSpace({920, 470}), Vec2(10, 10));

    Layer* layer = Layer::create();
    layer->setPosition(0.5f, 0.5f); // layers ignore their anchor for positioning
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(0.5f, 0.5f));
}

TEST_F(NodeTest, ChildrenDrawInZOrderAndOpacityCascades) {
    LayerColor* back = LayerColor::create({255, 0, 0, 255}, 10, 10);
    LayerColor* front = LayerColor::create({0, 255, 0, 255}, 10, 10);
    LayerColor* under = LayerColor::create({0, 0, 255, 255}, 10, 10);
    Node* group = Node::create();
    // Added in an order that differs from the z order, so the list can only come out right by
    // sorting. The pure colours identify the layers in it.
    group->addChild(front, 5);
    group->addChild(back, 0);
    group->addChild(under, -1);
    group->setOpacity(128);
    scene->addChild(group);

    DrawList list = Director::getInstance()->collectDrawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].color.b, 255);
    EXPECT_EQ(list[1].color.r, 255);
    EXPECT_EQ(list[2].color.g, 255);
    EXPECT_EQ(list[2].color.a, 128);

    front->setVisible(false);
    EXPECT_EQ(Director::getInstance()->collectDrawList().size(), 2u);
}

TEST_F(NodeTest, FindByNameSearchesTheSubtree) {
    Node* a = Node::create();
    Node* b = Node::create();
    b->setName("deep");
    a->addChild(b);
    scene->addChild(a);
    EXPECT_EQ(scene->findByName("deep"), b);
    // Looks at direct children only, and the named node is a grandchild of the scene.
    EXPECT_EQ(scene->getChildByName("deep"), nullptr);
    EXPECT_EQ(scene->findByName("absent"), nullptr);
}
