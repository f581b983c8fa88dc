/*
 * Runs a launched game frame by frame, in a headless or a windowed loop. Both ask beforeFrame()
 * ahead of each step: it runs the script commands that are due, with the session itself as their
 * target, and says whether the run goes on. When it says no, finish() writes the closing dump,
 * ends the recording and turns failures noted along the way into the exit status. The script,
 * autoplay, time limit and recording all count by _frames, which grows only after a frame has been
 * stepped.
 */
#include "Session.h"

#include "Gamepads.h"
#include "InputRouter.h"
#include "StateDump.h"

#include "engine/Director.h"
#include "engine/FramePacer.h"
#include "engine/FrameStep.h"
#include "engine/Log.h"
#include "engine/sdl/OffscreenView.h"
#include "engine/sdl/SdlWindowView.h"

#include <chrono>
#include <thread>

namespace rovix::desktop {

namespace {

// How often a minimised window looks for input.
constexpr std::chrono::milliseconds kPausedPoll(50);
// A window loop that fell this far behind real time starts pacing afresh instead of racing to catch up.
constexpr std::chrono::milliseconds kMaxLag(250);

} // namespace

Session::Session(SessionPlan plan, engine::View& view, InputRouter& input, const DesktopHost& host,
                 const std::atomic<bool>& stop)
    : _plan(std::move(plan)), _view(view), _input(input), _host(host), _stop(stop) {
    // The script is moved out of the plan, so from here on _script is the one to ask, not
    // _plan.script.
    if (_plan.script)
        _script.emplace(std::move(*_plan.script));
    if (_plan.autoplay)
        _autoplay.emplace(_input);
    if (_plan.seconds)
        _lastFrame = engine::framesIn(*_plan.seconds);
}

void Session::input(const engine::InputEvent& event) {
    _input.handle(event);
}

void Session::pressKey(engine::KeyCode key) {
    _input.pressKey(key);
}

void Session::shot(const std::string& path) {
    // Headless frames that are not recorded are stepped without drawing, so the current state is
    // drawn here before it is saved.
    _view.render(engine::Director::getInstance()->collectDrawList());
    if (_view.saveScreenshot(path))
        return;
    engine::log("shot %s: the screenshot was not written", path.c_str());
    _outputFailed = true;
}

void Session::dump(const std::string& path) {
    if (!StateDump::write(path, &_host))
        _outputFailed = true;
}

bool Session::beforeFrame() {
    // The script goes first, so a quit due now ends the run before another step, and commands due
    // at the time limit still run.
    if (_script)
        _script->runDue(_frames, *this);
    if (_quit || _stop || engine::Director::getInstance()->isEnding())
        return false;
    // With a limit of 60, frames 0 to 59 are stepped and the call that finds _frames at 60 ends
    // the run.
    if (_lastFrame >= 0 && _frames >= _lastFrame)
        return false;
    if (_autoplay)
        _autoplay->beforeFrame(_frames);
    return true;
}

int Session::finish() {
    if (!_plan.dumpPath.empty())
        dump(_plan.dumpPath);
    if (_recorder.isRecording() && !_recorder.finish())
        _outputFailed = true;
    return _outputFailed ? 1 : 0;
}

int Session::runHeadless(engine::OffscreenView& view) {
    if (!_plan.recordPath.empty()) {
        const engine::Size frame = view.getFrameSize();
        if (!_recorder.start(_plan.recordPath, static_cast<int>(frame.width), static_cast<int>(frame.height)))
            _outputFailed = true;
    }
    while (beforeFrame()) {
        // Decided before the step, which must know whether to draw; the first frame is number 0.
        const bool record = _recorder.isRecording() && GifRecorder::wantsFrame(_frames);
        engine::stepHeadlessFrame(record);
        if (record)
            _recorder.addFrame(view.readPixels());
        ++_frames;
    }
    return finish();
}

int Session::runWindowed(engine::SdlWindowView& window) {
    using Clock = engine::FramePacer::Clock;
    engine::Director* director = engine::Director::getInstance();
    std::vector<engine::InputEvent> events;
    Gamepads gamepads;
    window.setEventHook([&gamepads](const SDL_Event& event, std::vector<engine::InputEvent>& reported) {
        gamepads.translate(event, reported);
    });
    engine::FramePacer pacer(kMaxLag, Clock::now());
    for (;;) {
        events.clear();
        window.pollEvents(events);
        for (const engine::InputEvent& event : events)
            _input.handle(event);
        if (!beforeFrame())
            break;
        // _frames stands still here, so later script commands and the time limit wait too, while a
        // stop is still noticed at the next poll. Restarting the pacer keeps the pause from
        // counting as lag.
        if (!director->isAnimating()) {
            std::this_thread::sleep_for(kPausedPoll);
            pacer.restart(Clock::now());
            continue;
        }
        director->mainLoop(engine::kFrameSeconds, true);
        ++_frames;
        std::this_thread::sleep_until(pacer.frameDone(Clock::now()));
    }
    // The hook holds a reference to the local gamepads, so it must be gone before this function
    // returns.
    window.setEventHook({});
    return finish();
}

} // namespace rovix::desktop
