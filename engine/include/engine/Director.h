#pragma once

#include "engine/DrawList.h"
#include "engine/FrameTaskQueue.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class View;

// The frame loop. One frame, in this order: deliver input events → run the tasks queued for the frame
// thread (HTTP answers, host callbacks) → step every running action by dt → draw the scene (skipped when
// nothing changed) → drain the autorelease pool.
class Director {
public:
    static Director* getInstance();
    // The instance if one exists, without creating it (destructors that run at exit).
    static Director* peekInstance();
    // Tears the singleton down (tests and the end of the program).
    static void destroyInstance();

    // The view is owned by the caller and must outlive its use here.
    void setOpenGLView(View* view);
    View* getOpenGLView() const { return _view; }
    // Design resolution with exact fit; the visible size is the design size.
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }

    void setDisplayStats(bool) {}

    // Runs one frame of dt seconds (every loop steps engine::kFrameSeconds, see FrameStep.h). `draw` false
    // skips drawing (headless runs draw only what they keep).
    void mainLoop(float dt, bool draw = true);
    // Draws the running scene into a list without presenting it.
    DrawList collectDrawList() const;

    // Stop and start of the animation (background / foreground): while stopped, mainLoop does nothing.
    void stopAnimation() { _animating = false; }
    void startAnimation();
    bool isAnimating() const { return _animating; }
    // Asks the loop to end; the program's loop checks isEnding() and then calls destroyInstance().
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }

    // Queues an input event; it is delivered at the start of the next frame (views and automation).
    void queueEvent(const InputEvent& event);
    // Queues a task for the frame thread; safe to call from any thread while the Director lives.
    void runOnFrameThread(std::function<void()> task);
    // The queue behind runOnFrameThread, for worker threads that may outlive this Director: a task posted
    // to it after the Director is gone is dropped.
    std::shared_ptr<FrameTaskQueue> getFrameTaskQueue() const { return _frameTasks; }
    // True on the thread that runs the frame loop (the one that made the Director, until mainLoop runs).
    bool isFrameThread() const { return std::this_thread::get_id() == _frameThread; }
    // Waits up to `timeout` for a task to be queued; true when one is pending.
    bool waitForFrameTasks(std::chrono::milliseconds timeout);

    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    unsigned long getTotalFrames() const { return _totalFrames; }
    // Frames the view drew and presented; a frame whose picture equals the last one is not presented.
    unsigned long getPresentedFrames() const { return _presentedFrames; }
    // Seconds the frame loop has stepped (the sum of every dt).
    double getElapsedSeconds() const { return _elapsed; }

private:
    Director();
    ~Director();

    View* _view = nullptr;
    Size _designSize;
    RefPtr<Scene> _runningScene;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::vector<InputEvent> _events;
    std::shared_ptr<FrameTaskQueue> _frameTasks = std::make_shared<FrameTaskQueue>();
    std::atomic<std::thread::id> _frameThread{std::this_thread::get_id()};
    double _elapsed = 0;
    unsigned long _totalFrames = 0;
    unsigned long _presentedFrames = 0;
    bool _animating = true;
    bool _ending = false;
};

} // namespace engine
