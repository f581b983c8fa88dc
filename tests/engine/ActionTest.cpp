/*
 * Checks when timed actions fire and where they leave a node, counted in whole simulated frames of
 * 1/60 s. Tests start actions on nodes in the fixture's scene, advance time with runFrames(), and
 * compare the frame numbers that record() callbacks collect with the frames on which the delays
 * run out. The counter and the list are shared by the callbacks of a test, so time has to be
 * advanced through runFrames() for the recorded numbers to be right.
 */
#include "EngineFixture.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Node.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace engine;
using rovix::test::EngineFixture;

class ActionTest : public EngineFixture {
protected:
    // The scene holds the node, so the raw pointer stays good until a test removes it.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
    // Frame numbers (1-based: the first step after runAction is frame 1) on which `fired` was called.
    std::vector<int> framesFired;
    int frame = 0;
    // The lambda reads `frame` when the action fires, not when it is created, so one test can
    // queue several of these and each notes its own frame.
    CallFunc* record() {
        return CallFunc::create([this] { framesFired.push_back(frame); });
    }
    // The counter goes up before the step, so a callback running inside the step sees that step's
    // number. Calling stepFrames() directly would leave `frame` behind.
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            stepFrames(1);
        }
    }
};

TEST_F(ActionTest, CallbackAfterDelayFiresOnTheFirstFrameItsTimeIsReached) {
    struct Case {
        const char* name;
        float delay;
        int expectedFrame;
    };
    // At 60 frames a second 0.3 s is 18 frames, and rounding in the float must not push the call
    // to frame 19. A delay of zero still needs a step to run in, hence frame 1.
    const Case cases[] = {{"one second", 1.0f, 60}, {"half second", 0.5f, 30}, {"1.5 s", 1.5f, 90},
                          {"0.3 s", 0.3f, 18},      {"zero", 0.0f, 1},         {"two seconds", 2.0f, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the list and the counter start again for each.
        framesFired.clear();
        frame = 0;
        addNode()->runAction(Sequence::create({DelayTime::create(c.delay), record()}));
        // The five extra frames would show a second call; a late one would show as a wrong number.
        runFrames(c.expectedFrame + 5);
        EXPECT_EQ(framesFired, std::vector<int>{c.expectedFrame});
    }
}

TEST_F(ActionTest, InstantActionsAfterAFinishedIntervalRunInTheSameStep) {
    Node* node = addNode();
    node->runAction(
        Sequence::create({DelayTime::create(0.5f), record(), record(), DelayTime::create(0.5f), record()}));
    // The first delay ends on frame 30 and both callbacks run there. The second delay counts from
    // that same frame, so it ends on 60; losing a step at each link would give later numbers.
    runFrames(61);
    EXPECT_EQ(framesFired, (std::vector<int>{30, 30, 60}));
}

TEST_F(ActionTest, RepeatForeverOfCallThenWaitFiresEverySecond) {
    addNode()->runAction(RepeatForever::create(Sequence::create({record(), DelayTime::create(1.0f)})));
    runFrames(60 * 5);
    // The first call needs no wait and lands on frame 1, but the wait is counted from the start of
    // that step, so the first lap ends on frame 60, not 61. The next lap's call runs in the step
    // that ends the lap before.
    EXPECT_EQ(framesFired, (std::vector<int>{1, 60, 120, 180, 240, 300}));
}

TEST_F(ActionTest, RepeatForeverOfWaitThenCallDoesNotDrift) {
    addNode()->runAction(RepeatForever::create(Sequence::create({DelayTime::create(1.0f), record()})));
    // Losing one frame a lap would make laps of 61 frames, and only 98 calls would fit into these
    // 6000.
    runFrames(60 * 100);
    ASSERT_EQ(framesFired.size(), 100u);
    EXPECT_EQ(framesFired.front(), 60);
    EXPECT_EQ(framesFired.back(), 6000);
}

// A loop whose delay could change from call to call: 0.14 s is 8.4 frames, yet every link is due 0.14 s after
// the one before was due, and 200 links end on 28 s to the frame.
TEST_F(ActionTest, DelayedCallsArmedWithTheOverrunOfTheLastKeepThePaceOfTheirDelay) {
    Node* node = addNode();
    std::function<void(double)> link;
    // Each link arms the next with its own lateness. The first is due at frame 8.4 and runs on 9,
    // so it passes on 0.6 of a frame and the second is due at 16.8, not 17.4. Without the overrun
    // each link would take 9 whole frames and only 186 would fit into 28 s.
    link = [&](double overrun) {
        framesFired.push_back(frame);
        // A call may come a rounding error early, but less than a frame late, because it runs on
        // the first frame that reaches its time.
        EXPECT_GT(overrun, -ActionInterval::kTimeEpsilon);
        EXPECT_LT(overrun, kFrame);
        node->runAction(DelayedCall::create(0.14f, link, overrun));
    };
    node->runAction(DelayedCall::create(0.14f, link));
    runFrames(60 * 28);
    ASSERT_EQ(framesFired.size(), 200u);
    EXPECT_EQ(std::vector<int>(framesFired.begin(), framesFired.begin() + 5),
              (std::vector<int>{9, 17, 26, 34, 42}));
    EXPECT_EQ(framesFired.back(), 60 * 28);
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    addNode()->runAction(Repeat::create(Sequence::create({DelayTime::create(0.25f), record()}), 3));
    // There is time for eight laps of 15 frames, so stopping at three is the action's own doing.
    runFrames(120);
    EXPECT_EQ(framesFired, (std::vector<int>{15, 30, 45}));
}

TEST_F(ActionTest, BlinkEndsVisible) {
    Node* node = addNode();
    node->runAction(Blink::create(1.0f, 5));
    bool sawHidden = false;
    // Stops one frame short of the full second, so the last step can be checked by itself: it must
    // leave the node visible and the action gone.
    for (int i = 0; i < 59; ++i) {
        runFrames(1);
        sawHidden |= !node->isVisible();
    }
    EXPECT_TRUE(sawHidden);
    runFrames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ElasticEaseKeepsItsEndPointsAndOvershoots) {
    EXPECT_FLOAT_EQ(EaseElasticOut::ease(0, 0.3f), 0);
    EXPECT_FLOAT_EQ(EaseElasticOut::ease(1, 0.3f), 1);
    float highest = 0;
    for (int i = 1; i < 100; ++i)
        highest = std::max(highest, EaseElasticOut::ease(i / 100.0f, 0.3f));
    EXPECT_GT(highest, 1.0f);

    Node* node = addNode();
    node->runAction(EaseElasticOut::create(ScaleTo::create(0.4f, 1.22f)));
    // 0.4 s is 24 frames; the last one must land on the target itself, whatever the curve did on
    // the way.
    runFrames(24);
    EXPECT_FLOAT_EQ(node->getScale(), 1.22f);

    // An eased fade overshoots too: past full opacity it stays full, never wrapping round to clear.
    Node* faded = addNode();
    faded->setOpacity(0);
    faded->runAction(EaseElasticOut::create(FadeIn::create(1.0f)));
    // Opacity is held in 8 bits: an eased value of 1.1 would be 280, which wraps to 24. The curve
    // also swings back a little below full after its peak, so the limit checked is 200 rather than
    // 255.
    uint8_t lowestAfterFirstPeak = 255;
    bool peaked = false;
    for (int i = 0; i < 60; ++i) {
        runFrames(1);
        peaked |= faded->getOpacity() == 255;
        if (peaked)
            lowestAfterFirstPeak = std::min(lowestAfterFirstPeak, faded->getOpacity());
    }
    EXPECT_TRUE(peaked);
    EXPECT_GT(lowestAfterFirstPeak, 200) << "the opacity wrapped round past 255";
    EXPECT_EQ(faded->getOpacity(), 255);
}

TEST_F(ActionTest, MovesFadesAndScalesReachTheirTargets) {
    Node* node = addNode();
    node->setPosition(10, 20);
    node->runAction(MoveTo::create(0.5f, {110, 220}));
    node->runAction(FadeTo::create(0.5f, 100));
    node->runAction(ScaleTo::create(0.5f, 2.0f, 3.0f));
    // Halfway through the 30 frames x is 10 + 100 / 2 = 60.
    runFrames(15);
    EXPECT_NEAR(node->getPositionX(), 60, 0.01);
    runFrames(15);
    EXPECT_EQ(node->getPosition(), Vec2(110, 220));
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);

    // The fade-out of zero length runs in the step that ends the move, so after 15 frames the
    // opacity is already 0 and the fade-in has only just begun.
    node->runAction(
        Sequence::create({MoveBy::create(0.25f, {-10, 0}), FadeOut::create(0), FadeIn::create(0.25f)}));
    runFrames(15);
    EXPECT_EQ(node->getPosition(), Vec2(100, 220));
    EXPECT_EQ(node->getOpacity(), 0);
    runFrames(15);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, PausedNodeKeepsItsActionsUntilResumed) {
    Node* node = addNode();
    node->runAction(Sequence::create({DelayTime::create(0.5f), record()}));
    runFrames(10);
    node->pause();
    runFrames(100);
    EXPECT_TRUE(framesFired.empty());
    node->resume();
    runFrames(20);
    // The delay needs 30 frames and gets 10 before the pause and 20 after it. The counter runs on
    // through the 100 paused frames, which gives 130.
    EXPECT_EQ(framesFired, std::vector<int>{130});
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitForItToEnter) {
    // With no parent to hold the node, this reference keeps it alive through the 30 steps.
    RefPtr<Node> node = Node::create();
    node->runAction(Sequence::create({DelayTime::create(0.1f), record()}));
    runFrames(30);
    EXPECT_TRUE(framesFired.empty());
    scene->addChild(node.get());
    runFrames(6);
    // None of the 30 frames outside counts towards the delay: its 6 frames start once the node is
    // in the scene, so 30 + 6.
    EXPECT_EQ(framesFired, std::vector<int>{36});
}

TEST_F(ActionTest, CallbackThatRemovesItsOwnNodeIsSafe) {
    Node* node = addNode();
    // The scene may be the node's last holder by then, so the node can lose its last owner while
    // its own action is still running.
    node->runAction(Sequence::create(
        {DelayTime::create(0.1f), CallFunc::create([node] { node->removeFromParent(); }), record()}));
    runFrames(20);
    EXPECT_TRUE(framesFired.empty()); // removal with cleanup stopped the rest of the sequence
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, ActionsStartedDuringAStepWaitForTheNextOne) {
    Node* node = addNode();
    node->runAction(CallFunc::create([this, node] { node->runAction(record()); }));
    runFrames(1);
    EXPECT_TRUE(framesFired.empty());
    runFrames(1);
    // The outer callback runs on frame 1; the action it adds must not be picked up by the step in
    // progress.
    EXPECT_EQ(framesFired, std::vector<int>{2});
}

TEST_F(ActionTest, ACallbackThatStopsItsNodesActionsStopsTheOnesAfterIt) {
    Node* node = addNode();
    node->runAction(CallFunc::create([node] { node->stopAllActions(); }));
    // This action is already running on the node when the first one's callback stops them all, so
    // it must be skipped within the same step.
    node->runAction(record());
    runFrames(2);
    EXPECT_TRUE(framesFired.empty());
}
