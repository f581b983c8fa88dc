/*
 * Drives the director's main loop by hand and checks the order of work within a frame. A fake
 * view, a pool object and callbacks for input, tasks and actions append words to one shared log,
 * which is then compared as a whole. The view belongs to the test fixture while the director is a
 * singleton, so the view is detached before the engine is torn down.
 */
#include "EngineFixture.h"

#include "engine/ActionInstant.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/View.h"

#include <string>
#include <vector>

using namespace engine;
using rovix::test::EngineFixture;

namespace {

using Log = std::vector<std::string>;

// A view that draws nothing and notes each render and each invalidation.
class RecordingView : public View {
public:
    explicit RecordingView(Log* log) : _log(log) {}
    Size getFrameSize() const override { return Size(800, 600); }
    bool render(const DrawList&) override {
        _log->push_back("draw");
        return true;
    }
    void invalidate() override { _log->push_back("invalidate"); }
    void pollEvents(std::vector<InputEvent>&) override {}
    bool saveScreenshot(const std::string&) override { return false; }

private:
    Log* _log;
};

// Notes when the autorelease pool lets go of it.
class DrainProbe : public Ref {
public:
    explicit DrainProbe(Log* log) : _log(log) {}
    ~DrainProbe() override { _log->push_back("drain"); }

private:
    Log* _log;
};

class DirectorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        director()->setOpenGLView(&_view);
        // Drops whatever installing the view noted, so each test starts from an empty log.
        log.clear();
    }
    void TearDown() override {
        // The director must let go of the view first, because the view is a member that dies with
        // this fixture.
        director()->setOpenGLView(nullptr);
        EngineFixture::TearDown();
    }
    static Director* director() { return Director::getInstance(); }

    // Queues one of each thing a frame handles, each noting itself when it runs.
    void queueOneOfEach() {
        Node* node = Node::create();
        scene->addChild(node);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            log.push_back("input");
            return true;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        InputEvent touch;
        touch.type = InputEvent::Type::TouchBegan;
        director()->queueEvent(touch);
        director()->runOnFrameThread([this] { log.push_back("task"); });
        node->runAction(CallFunc::create([this] { log.push_back("action"); }));
        // Nothing else holds the probe, so its destructor runs when the pool drains and marks that
        // moment.
        autoreleased(new DrainProbe(&log));
    }

    Log log;

private:
    // Declared after the log whose address it keeps, so it is also destroyed before it.
    RecordingView _view{&log};
};

} // namespace

TEST_F(DirectorTest, AFrameRunsInputThenTasksThenActionsThenDrawsThenDrainsThePool) {
    queueOneOfEach();
    director()->mainLoop(kFrame);
    EXPECT_EQ(log, (Log{"input", "task", "action", "draw", "drain"}));
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(director()->getElapsedSeconds()), kFrame);

    log.clear();
    // The first frame used up everything queued, so an empty log also shows that nothing runs
    // twice.
    director()->mainLoop(kFrame, false);
    EXPECT_EQ(log, Log{}) << "a frame stepped without drawing does not render";
}

TEST_F(DirectorTest, AStoppedAnimationRunsNothingUntilStartedAgain) {
    queueOneOfEach();
    director()->stopAnimation();
    for (int i = 0; i < 5; ++i)
        director()->mainLoop(kFrame);
    // Even "drain" is absent: a stopped loop leaves the pool alone, and the queued work waits for
    // the restart.
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(director()->getTotalFrames(), 0u);

    director()->startAnimation();
    director()->mainLoop(kFrame);
    EXPECT_EQ(log, (Log{"invalidate", "input", "task", "action", "draw", "drain"}))
        << "the first frame after the start draws even an unchanged picture";
}

TEST_F(DirectorTest, AQuitEventOrEndAsksTheLoopToEnd) {
    EXPECT_FALSE(director()->isEnding());
    InputEvent quit;
    quit.type = InputEvent::Type::Quit;
    director()->queueEvent(quit);
    director()->mainLoop(kFrame);
    EXPECT_TRUE(director()->isEnding());

    // The ending state is already set, so a new director is needed to test end() by itself. Only
    // the base setup runs again, so this one has no recording view.
    Director::destroyInstance();
    EngineFixture::SetUp();
    director()->end();
    EXPECT_TRUE(director()->isEnding());
}

TEST_F(DirectorTest, TheWindowSizeIsTheDesignSizeElseTheViewsFrame) {
    EXPECT_EQ(director()->getWinSize(), Size(1920, 1080));
    EXPECT_EQ(director()->getVisibleSize(), Size(1920, 1080));
    EXPECT_EQ(director()->getOpenGLView()->getDesignResolutionSize(), Size(1920, 1080))
        << "a view installed after the design size gets it";
    // A zero design size means none is set, which leaves the 800 × 600 of the recording view.
    director()->setDesignResolutionSize(0, 0);
    EXPECT_EQ(director()->getWinSize(), Size(800, 600));
}
