/*
 * Owns the running scene and drives the frame. Each mainLoop handles input, runs the tasks posted
 * from other threads, advances time and actions, draws, writes settings that are due and finally
 * empties the autorelease pool. Input events and posted tasks wait in queues until then.
 * getInstance creates the Director on demand, while peekInstance returns null if there is none.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/View.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director)
        g_director = new Director();
    return g_director;
}

Director* Director::peekInstance() {
    return g_director;
}

void Director::destroyInstance() {
    if (!g_director)
        return;
    Director* director = g_director;
    if (director->_runningScene) {
        Scene* scene = director->_runningScene.get();
        // onExit comes before cleanup, and both before the reference is dropped, so the scene is
        // still whole while it shuts down.
        if (scene->isRunning())
            scene->onExit();
        scene->cleanup();
        director->_runningScene.reset();
    }
    // Tasks still queued die unrun; workers that post later find the queue closed.
    director->_frameTasks->close();
    AutoreleasePool::current().clear();
    // Nodes may still die below; they look the Director up, so it stays reachable until the end.
    director->_actionManager->removeAllActions();
    delete director;
    g_director = nullptr;
}

Director::Director()
    : _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    _frameTasks->close();
}

void Director::setOpenGLView(View* view) {
    _view = view;
    // The design size may be set before a view exists; it is kept and applied once the view
    // arrives.
    if (_view && _designSize.width > 0)
        _view->setDesignResolutionSize(_designSize.width, _designSize.height);
}

void Director::setDesignResolutionSize(float width, float height) {
    _designSize = Size(width, height);
    if (_view)
        _view->setDesignResolutionSize(width, height);
}

Size Director::getWinSize() const {
    if (_designSize.width > 0)
        return _designSize;
    return _view ? _view->getFrameSize() : Size();
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

// The old scene leaves before the new one enters, so the two are not running together. A null
// scene leaves the Director with nothing to run.
void Director::replaceScene(Scene* scene) {
    if (_runningScene) {
        Scene* old = _runningScene.get();
        if (old->isRunning())
            old->onExit();
        old->cleanup();
    }
    _runningScene = scene;
    if (scene) {
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
    }
    if (_view)
        _view->invalidate();
}

void Director::startAnimation() {
    _animating = true;
    if (_view)
        _view->invalidate();
}

void Director::queueEvent(const InputEvent& event) {
    _events.push_back(event);
}

void Director::runOnFrameThread(std::function<void()> task) {
    _frameTasks->post(std::move(task));
}

bool Director::waitForFrameTasks(std::chrono::milliseconds timeout) {
    return _frameTasks->waitForTasks(timeout);
}

void Director::mainLoop(float dt, bool draw) {
    _frameThread = std::this_thread::get_id();
    // While animation has not started, events and tasks stay queued and time stands still.
    if (!_animating)
        return;
    if (_view)
        _view->pollEvents(_events);
    std::vector<InputEvent> events;
    // Handlers work on a list of their own, so an event queued by a handler waits for the next
    // frame and cannot upset this loop.
    events.swap(_events);
    for (const InputEvent& event : events) {
        if (event.type == InputEvent::Type::Quit)
            end();
        else
            _eventDispatcher->dispatch(event, _runningScene.get());
    }
    _frameTasks->runAll();
    // Time moves on before the actions run, so their call-backs read this frame's time, while
    // event handlers and tasks above still see the previous one's.
    _elapsed += dt;
    _actionManager->update(dt);
    // A frame counts as presented when render reports true; one that is skipped still counts in
    // _totalFrames.
    if (draw && _view && _view->render(collectDrawList()))
        ++_presentedFrames;
    if (UserDefault* settings = UserDefault::peekInstance())
        settings->writeIfDue();
    // Emptied last, so objects autoreleased during the frame last until its work is done.
    AutoreleasePool::current().clear();
    ++_totalFrames;
}

DrawList Director::collectDrawList() const {
    DrawList list;
    if (_runningScene)
        _runningScene->visit(list, Transform{}, 255);
    return list;
}

} // namespace engine
