#pragma once

#include "Autoplay.h"
#include "GifRecorder.h"
#include "ScriptPlayer.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class OffscreenView;
class SdlWindowView;
class View;
} // namespace engine

namespace rovix::desktop {

class DesktopHost;
class InputRouter;

// How a run goes: its script, autoplay, the final dump, the recording and when it stops.
struct SessionPlan {
    std::optional<Script> script;
    bool autoplay = false;
    std::string dumpPath;   // written when the run ends
    std::string recordPath; // headless only
    std::optional<double> seconds;
};

// Runs the frame loop of a launched game until it ends itself, a script quits, the time is up or `stop` is
// set (a signal). Headless: frames of exactly 1/60 s as fast as the machine allows; each waits up to 50 ms
// of real time for an HTTP answer while one is in flight, and only the frames a screenshot or the recording
// needs are drawn. In a window: frames of 1/60 s paced to real time, input read from the window and the game
// controllers; while the window is minimised the frame loop stands still.
class Session : private ScriptTarget {
public:
    // Nothing is owned; everything must outlive the session.
    Session(SessionPlan plan, engine::View& view, InputRouter& input, const DesktopHost& host,
            const std::atomic<bool>& stop);

    // Both return the program's exit status: 0, or 1 when a screenshot, dump or recording failed.
    int runHeadless(engine::OffscreenView& view);
    int runWindowed(engine::SdlWindowView& window);

    long frames() const { return _frames; }

private:
    void input(const engine::InputEvent& event) override;
    void pressKey(engine::KeyCode key) override;
    void shot(const std::string& path) override;
    void dump(const std::string& path) override;
    void quit() override { _quit = true; }

    // Script commands due now; false when the run is over.
    bool beforeFrame();
    int finish();

    SessionPlan _plan;
    engine::View& _view;
    InputRouter& _input;
    const DesktopHost& _host;
    const std::atomic<bool>& _stop;
    std::optional<ScriptPlayer> _script;
    std::optional<Autoplay> _autoplay;
    GifRecorder _recorder;
    long _frames = 0;
    long _lastFrame = -1; // from --seconds; -1 for none
    bool _quit = false;
    bool _outputFailed = false;
};

} // namespace rovix::desktop
