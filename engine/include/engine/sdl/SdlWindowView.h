#pragma once

#include "engine/Letterbox.h"
#include "engine/View.h"
#include "engine/sdl/Renderer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace engine {

// A real, resizable window. Sizes are output pixels (HiDPI aware). The design area keeps its aspect
// and is letterboxed with black bars; touches are mapped through the same letterbox and points on the
// bars are dropped. SDL's accelerated renderer is used where the machine has one, else the software one;
// OpenGL drawn by the processor (llvmpipe, softpipe, swrast) counts as none. SDL_RENDER_DRIVER, when set,
// chooses. A log line names the renderer. Each frame redraws only what changed (see Renderer).
//
// Input: the left mouse button is the one touch (press, moves while pressed, release; a release on a
// bar cancels the touch). Fingers on a touch screen are touches too; as the game follows one touch at a
// time, a finger that lands while another is down cancels that one's touch and begins its own. Keys: Escape,
// Backspace and the Android back key → KeyCode::Back; arrows; A, D, O, I; F11; Enter (with `alt` for
// Alt+Enter). Key repeats are dropped. Closing the window → Quit; minimising or hiding → WindowHidden, coming
// back → WindowShown. Full screen is the desktop's (no mode change) and the window size comes back
// afterwards. The screen saver starts enabled.
class SdlWindowView : public View {
public:
    struct Options {
        std::string title = "Rovix";
        int width = 1280; // window size in screen points
        int height = 720;
        bool fullscreen = false;
    };

    // nullptr and one log line when no window can be opened (no display, no video driver).
    static std::unique_ptr<SdlWindowView> create(const Options& options);
    ~SdlWindowView() override;
    SdlWindowView(const SdlWindowView&) = delete;
    SdlWindowView& operator=(const SdlWindowView&) = delete;

    Size getFrameSize() const override;
    bool render(const DrawList& list) override;
    void invalidate() override;
    void pollEvents(std::vector<InputEvent>& events) override;
    // The whole window, bars included, as last drawn.
    bool saveScreenshot(const std::string& path) override;
    void setTitle(const std::string& title) override;

    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }
    bool isFullscreen() const;
    void setScreenSaverEnabled(bool enabled);
    bool isScreenSaverEnabled() const;

    // The window size in screen points (mouse coordinates), which differs from the frame size on HiDPI.
    Size getWindowSize() const;
    Letterbox getLetterbox() const;
    bool isAccelerated() const { return _renderer && !_renderer->isSoftware(); }
    SDL_Window* getWindow() const { return _window; }

    // Turns one SDL event into what the view reports (public for tests that inject events).
    void translate(const SDL_Event& event, std::vector<InputEvent>& events);

    // Events the view does not turn into input itself (those of game controllers, for one) go to the hook,
    // which may report input of its own; an empty hook drops them.
    using EventHook = std::function<void(const SDL_Event& event, std::vector<InputEvent>& events)>;
    void setEventHook(EventHook hook) { _eventHook = std::move(hook); }

private:
    static constexpr long long kMouseTouch = -1;

    SdlWindowView(SDL_Window* window, SDL_Renderer* renderer);
    bool toDesign(int windowX, int windowY, Vec2& design) const;
    // A finger's position (0..1 of the window) in design units; false on a letterbox bar.
    bool fingerToDesign(float x, float y, Vec2& design) const;

    SDL_Window* _window;        // owned
    SDL_Renderer* _sdlRenderer; // owned
    std::unique_ptr<Renderer> _renderer;
    EventHook _eventHook;
    bool _touching = false;
    long long _touchFinger = kMouseTouch; // the finger of the touch, or kMouseTouch
    Vec2 _lastTouch;
    bool _hidden = false;
    bool _quitReported = false;
    int _windowedWidth = 0;
    int _windowedHeight = 0;
};

} // namespace engine
