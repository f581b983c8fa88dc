/*
 * Sends simulated touches and keys through the dispatcher and compares the order in which
 * listeners log them. Each touch listener is tied to a node, so the scene graph decides who is
 * asked first; its answer to "began" decides whether it gets the later phases, and swallowing
 * decides whether others are asked at all.
 */
#include "EngineFixture.h"

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Node.h"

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
        // The name and the claim are captured by value because the listener outlives this call;
        // the log is reached through the fixture.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return node;
    }
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, NodeDrawnLaterIsAskedFirstAndSwallowingStopsTheTouch) {
    addListenerNode(scene, "below", true, true);
    addListenerNode(scene, "above", true, true);
    tap(5, 5);
    // Both nodes have z 0, so the one added last is on top. It claims and swallows, and "below"
    // never hears of the touch.
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "above:ended"}));
}

TEST_F(EventDispatcherTest, ZOrderDecidesOverInsertionOrder) {
    // Added first, so insertion order alone would put it underneath; z 10 against −10 reverses
    // that.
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
    // Both claim without swallowing, so each phase reaches both, topmost first, before the next
    // phase begins.
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "below:began", "above:moved", "below:moved",
                                             "above:ended", "below:ended"}));
}

TEST_F(EventDispatcherTest, OnlyTheClaimingListenerSeesTheRestOfTheTouch) {
    addListenerNode(scene, "claims", true, false);
    addListenerNode(scene, "declines", false, false);
    tap(5, 5);
    // "declines" lies on top and is asked first, but its false answer ends its part: it gets no
    // "ended".
    EXPECT_EQ(log, (std::vector<std::string>{"declines:began", "claims:began", "claims:ended"}));
}

TEST_F(EventDispatcherTest, HiddenAndRemovedNodesGetNoTouches) {
    // The hidden and removed nodes have the higher z and would swallow, so if either were still
    // asked, "shown" would log nothing.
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
    // Taken out between two phases of a touch it had claimed; the "ended" must not reach it.
    node->removeFromParent();
    touch(Type::TouchEnded, 1, 1);
    EXPECT_EQ(log, std::vector<std::string>{"gone:began"});
}

TEST_F(EventDispatcherTest, KeyboardReachesLayersWithTheBackKeyAsSix) {
    // Pins the numeric value, which a reordering of the enum would silently change.
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    struct KeyLayer : Layer {
        std::vector<KeyCode> released;
        void onKeyReleased(KeyCode key, Event*) override { released.push_back(key); }
    };
    auto* layer = new KeyLayer();
    layer->autorelease();
    // The scene has to take the layer before the next frame, since the autorelease pool drains at
    // the end of a frame and the layer is still read afterwards.
    scene->addChild(layer);
    layer->setKeyboardEnabled(true);
    InputEvent event;
    event.type = Type::KeyReleased;
    event.key = KeyCode::Back;
    Director::getInstance()->queueEvent(event);
    stepFrames(1);
    // The same event is sent again with the keyboard off, so exactly one entry shows that
    // disabling works.
    layer->setKeyboardEnabled(false);
    Director::getInstance()->queueEvent(event);
    stepFrames(1);
    EXPECT_EQ(layer->released, std::vector<KeyCode>{KeyCode::Back});
}
