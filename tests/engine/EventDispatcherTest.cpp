/*
 * Checks who receives touches and keys, and in which order. Nodes carry listeners that write each
 * phase they see into one log, and the tests compare that log after sending simulated input. The
 * order comes from the scene graph: what is drawn on top is asked first. A hook called from inside
 * the handlers lets a test change the scene in the middle of a delivery.
 */
#include "EngineFixture.h"

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Node.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using rovix::test::EngineFixture;
using Type = InputEvent::Type;

class EventDispatcherTest : public EngineFixture {
protected:
    // A node with a touch listener that claims when `claims` and logs each phase as "<name>:<phase>".
    Node* addListenerNode(Node* parent, const std::string& name, bool claims, bool swallows, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The result decides the rest of the touch: only a listener that returned true here gets
        // the later phases. Name and answer are captured by copy, as the parameters are gone when
        // a touch arrives.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            note(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { note(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { note(name + ":ended"); };
        // Ties the listener to the node, so its turn follows the node's place in the drawing
        // order, and it goes silent when the node is hidden or removed.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return node;
    }
    void note(const std::string& entry) {
        // The entry is stored before the hook runs, so the log is complete even if the hook
        // removes nodes.
        log.push_back(entry);
        if (whenLogged)
            whenLogged(entry);
    }
    std::vector<std::string> log;
    std::function<void(const std::string& entry)> whenLogged; // runs inside the listener's handler
};

TEST_F(EventDispatcherTest, NodeDrawnLaterIsAskedFirstAndSwallowingStopsTheTouch) {
    addListenerNode(scene, "below", true, true);
    addListenerNode(scene, "above", true, true);
    tap(5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "above:ended"}));
}

// "bottom" is added last and would be asked first by insertion order alone; z 10 against -10 must
// outweigh that.
TEST_F(EventDispatcherTest, ZOrderDecidesOverInsertionOrder) {
    addListenerNode(scene, "top", true, true, 10);
    addListenerNode(scene, "bottom", true, true, -10);
    tap(5, 5);
    EXPECT_EQ(log.front(), "top:began");
}

TEST_F(EventDispatcherTest, WithoutSwallowingEveryClaimantGetsTheTouch) {
    addListenerNode(scene, "below", true, false);
    addListenerNode(scene, "above", true, false);
    touch(Type::TouchBegan, 1, 1);
    touch(Type::TouchMoved, 2, 2);
    touch(Type::TouchEnded, 2, 2);
    // Each phase goes to both claimants, front to back, before the next phase starts.
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "below:began", "above:moved", "below:moved",
                                             "above:ended", "below:ended"}));
}

TEST_F(EventDispatcherTest, OnlyTheClaimingListenerSeesTheRestOfTheTouch) {
    addListenerNode(scene, "claims", true, false);
    // Added last, so it is asked first; its refusal must leave the touch to the node below.
    addListenerNode(scene, "declines", false, false);
    tap(5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"declines:began", "claims:began", "claims:ended"}));
}

TEST_F(EventDispatcherTest, HiddenAndRemovedNodesGetNoTouches) {
    // Both this node and the removed one lie above "shown" and would swallow the touch, so asking
    // either by mistake would change the log.
    Node* hidden = addListenerNode(scene, "hidden", true, true, 1);
    hidden->setVisible(false);
    Node* removed = addListenerNode(scene, "removed", true, true, 2);
    removed->removeFromParent();
    addListenerNode(scene, "shown", true, true);
    tap(5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"shown:began", "shown:ended"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringItsTouchIsSafe) {
    Node* node = addListenerNode(scene, "gone", true, true);
    touch(Type::TouchBegan, 1, 1);
    // The listener has claimed the touch, so the dispatcher must cope with a claimant that has
    // gone before the end arrives.
    node->removeFromParent();
    touch(Type::TouchEnded, 1, 1);
    EXPECT_EQ(log, std::vector<std::string>{"gone:began"});
}

// Guards touch delivery against a handler that removes the node whose listener would be asked next: that
// listener is not asked, and the node is not used after it dies.
TEST_F(EventDispatcherTest, NodeRemovedByAnEarlierTouchHandlerIsNotAsked) {
    struct Case {
        const char* name;
        const char* removesAt; // the handler that removes the node below
        bool heldElsewhere;
        std::vector<std::string> log;
    };
    // "above" is asked first. Removing "below" on began means it is never asked. Removing it on
    // ended comes after it has claimed, so its began is logged and only its ended is missing.
    const Case cases[] = {
        {"removed on began, held by its parent only", "above:began", false, {"above:began", "above:ended"}},
        {"removed on began, held elsewhere too", "above:began", true, {"above:began", "above:ended"}},
        {"removed on ended, held by its parent only",
         "above:ended",
         false,
         {"above:began", "below:began", "above:ended"}},
        {"removed on ended, held elsewhere too",
         "above:ended",
         true,
         {"above:began", "below:began", "above:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Each case gets its own group, removed at the end, so listeners of one case do not hear
        // the next one's tap.
        Node* group = Node::create();
        scene->addChild(group);
        Node* below = addListenerNode(group, "below", true, false);
        addListenerNode(group, "above", true, false);
        // With this reference the removed node stays alive outside the scene, so being left out
        // cannot depend on its having been freed.
        RefPtr<Node> held = c.heldElsewhere ? below : nullptr;
        whenLogged = [&c, below](const std::string& entry) {
            if (entry == c.removesAt)
                below->removeFromParent();
        };
        stepFrames(1); // the frame's pool lets go, so removing the node may free it
        tap(5, 5);
        EXPECT_EQ(log, c.log);
        // The hook holds a plain pointer to a node that may be dead by now, so it is dropped
        // before anything else is logged.
        whenLogged = nullptr;
        group->removeFromParent();
    }
}

TEST_F(EventDispatcherTest, KeyboardReachesLayersWithTheBackKeyAsSix) {
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    struct KeyLayer : Layer {
        std::vector<KeyCode> released;
        void onKeyReleased(KeyCode key, Event*) override { released.push_back(key); }
    };
    // The pool owns the new layer at first; addChild() gives it a lasting owner.
    auto* layer = new KeyLayer();
    layer->autorelease();
    scene->addChild(layer);
    layer->setKeyboardEnabled(true);
    InputEvent event;
    event.type = Type::KeyReleased;
    event.key = KeyCode::Back;
    Director::getInstance()->queueEvent(event);
    // Queued events are delivered during a step, not by queueEvent() itself.
    stepFrames(1);
    // The same key is sent again with the keyboard off; a second entry in `released` would mean
    // the layer was still listening.
    layer->setKeyboardEnabled(false);
    Director::getInstance()->queueEvent(event);
    stepFrames(1);
    EXPECT_EQ(layer->released, std::vector<KeyCode>{KeyCode::Back});
}
