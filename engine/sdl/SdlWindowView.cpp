/*
 * Opens an SDL window, draws the engine's draw lists into it and turns SDL events into
 * InputEvents. create() settles on an accelerated or software renderer and hands it with the
 * window to the view, which destroys both. Mouse and finger positions pass through toDesign() into
 * design coordinates, and a single touch is followed across events by _touching, _touchFinger and
 * _lastTouch. The renderer is set to redraw changes only, so invalidate() is called where the
 * window's picture may have been lost or resized.
 */
#include "engine/sdl/SdlWindowView.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

namespace engine {

namespace {

// Several keys share one code: Escape, Backspace and the Android back button all mean Back. Keys
// without a code give None, which translate() drops.
KeyCode keyCodeOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_a:
        return KeyCode::A;
    case SDLK_d:
        return KeyCode::D;
    case SDLK_o:
        return KeyCode::O;
    case SDLK_i:
        return KeyCode::I;
    case SDLK_F11:
        return KeyCode::F11;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    default:
        return KeyCode::None;
    }
}

// The OpenGL driver's name when the renderer draws through OpenGL ("" otherwise); its context is current.
std::string openGlRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Comparing six characters also accepts SDL's OpenGL ES drivers, whose names begin the same
    // way.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return "";
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time through SDL, so this code needs no OpenGL header or direct link to the
    // library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Searches within the text because drivers add details, such as their compiler backend, around the
// name.
bool isSoftwareRasterizer(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (glRenderer.find(name) != std::string::npos)
            return true;
    return false;
}

std::string describe(SDL_Renderer* renderer, const std::string& glRenderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    return std::string(info.name) + (glRenderer.empty() ? "" : " (" + glRenderer + ")");
}

SDL_Window* openWindow(const SdlWindowView::Options& options) {
    // With high DPI allowed, the output can have more pixels than the window has points, so
    // getFrameSize() and getWindowSize() may differ.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window)
        log("window: cannot open a %dx%d window: %s", options.width, options.height, SDL_GetError());
    return window;
}

// SDL's software renderer draws into the window's own surface, which then keeps the picture between
// frames and takes the changed areas alone. Unless told otherwise, SDL would put that surface in a
// texture of an accelerated renderer, drawn whole at every present.
SDL_Renderer* softwareRenderer(SDL_Window* window) {
    // At default priority the hint gives way to a value already set by the environment or by a
    // call with higher priority.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

// Tries an accelerated renderer unless the render driver hint asks for software, and falls back to
// SDL's software renderer if that fails or if OpenGL turns out to run on the processor. A failure
// at any stage logs the reason, releases what was taken so far and returns null.
std::unique_ptr<SdlWindowView> SdlWindowView::create(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("window: no video: %s", SDL_GetError());
        return nullptr;
    }
    // Fingers are read as fingers, not as the mouse SDL would otherwise make of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_Window* window = openWindow(options);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Null means that nobody chose a driver; a chosen one, even OpenGL on the processor, is kept
    // if it can be created.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool askedForSoftware = asked && SDL_strcasecmp(asked, "software") == 0;
    SDL_Renderer* renderer = askedForSoftware ? softwareRenderer(window)
                                              : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    std::string glRenderer = renderer ? openGlRendererOf(renderer) : "";
    // OpenGL drawn by the processor costs several times what SDL's software renderer costs for the same
    // picture (measured in a window at 1280x720), so that one draws unless a driver was asked for.
    if (renderer && !asked && isSoftwareRasterizer(glRenderer)) {
        log("window: OpenGL is drawn by the processor (%s): SDL's software renderer is cheaper",
            glRenderer.c_str());
        // The renderer goes before its window. Setting it to null then leads into the software
        // fallback below, which draws into the new window.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        // A fresh window: this one was made for OpenGL.
        SDL_DestroyWindow(window);
        window = openWindow(options);
        if (!window) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    if (!renderer) {
        renderer = softwareRenderer(window);
        // Keeps the log line below from naming an OpenGL driver that is no longer in use.
        glRenderer.clear();
    }
    if (!renderer) {
        log("window: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    log("window: drawing with %s", describe(renderer, glRenderer).c_str());
    // From here the view owns the window, the renderer and the video subsystem, and its destructor
    // releases them.
    std::unique_ptr<SdlWindowView> view(new SdlWindowView(window, renderer));
    // Gives setFullscreen(false) a size to return to when the window was opened fullscreen and no
    // windowed size was ever recorded.
    view->_windowedWidth = options.width;
    view->_windowedHeight = options.height;
    return view;
}

SdlWindowView::SdlWindowView(SDL_Window* window, SDL_Renderer* renderer)
    : _window(window), _sdlRenderer(renderer), _renderer(std::make_unique<Renderer>(renderer)) {
    _renderer->setRedrawChangesOnly(true);
    // SDL turns the screen saver off for every program with a window; ours keeps it unless asked.
    SDL_EnableScreenSaver();
}

SdlWindowView::~SdlWindowView() {
    // The Renderer was built on _sdlRenderer, so it must go before it; the SDL renderer, window
    // and subsystem follow in the reverse order of their making.
    _renderer.reset();
    SDL_DestroyRenderer(_sdlRenderer);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Size in output pixels, the unit of the letterbox; getWindowSize() below gives screen points, the
// unit of mouse events.
Size SdlWindowView::getFrameSize() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &width, &height);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

Size SdlWindowView::getWindowSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

Letterbox SdlWindowView::getLetterbox() const {
    const Size design = getDesignResolutionSize();
    const Size frame = getFrameSize();
    // Until a design resolution is set, the frame is fitted to itself, so design coordinates equal
    // output pixels.
    return design.width > 0 && design.height > 0 ? Letterbox::keepAspect(design, frame)
                                                 : Letterbox::exactFit(frame, frame);
}

bool SdlWindowView::render(const DrawList& list) {
    // When the renderer reports that it drew nothing to show, presenting is skipped and the caller
    // is told so.
    if (!_renderer->render(list, getLetterbox()))
        return false;
    _renderer->present();
    return true;
}

void SdlWindowView::invalidate() {
    _renderer->invalidate();
}

// Converts window points to output pixels and then to design coordinates. In a window 800 points
// wide with 1600 pixels of output, x = 100 becomes pixel 200 before the letterbox is applied. A
// false result means the window has no area or the letterbox rejected the point, and callers must
// then not use the position.
bool SdlWindowView::toDesign(int windowX, int windowY, Vec2& design) const {
    const Size window = getWindowSize();
    const Size frame = getFrameSize();
    if (window.width <= 0 || window.height <= 0)
        return false;
    // Mouse positions are in screen points; the letterbox is in output pixels.
    const Vec2 pixel(static_cast<float>(windowX) * frame.width / window.width,
                     static_cast<float>(windowY) * frame.height / window.height);
    return getLetterbox().toDesign(pixel, design);
}

// SDL gives finger positions as fractions of the window, so 0.5 in a window 800 points wide
// becomes point 400. The cast drops any part of a point, and toDesign() does the rest.
bool SdlWindowView::fingerToDesign(float x, float y, Vec2& design) const {
    const Size window = getWindowSize();
    return toDesign(static_cast<int>(x * window.width), static_cast<int>(y * window.height), design);
}

void SdlWindowView::pollEvents(std::vector<InputEvent>& events) {
    // Closing the last window makes SDL send both a window close and a quit event; the flag lets
    // translate() report one Quit per poll.
    _quitReported = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translate(event, events);
}

// Appends the input events that one SDL event stands for, possibly none. At most one touch is
// alive: a TouchBegan reported here is closed by TouchEnded or TouchCancelled before the next one
// begins. Cancellations carry _lastTouch, the last position that lay inside the design area.
void SdlWindowView::translate(const SDL_Event& event, std::vector<InputEvent>& events) {
    auto report = [&events](InputEvent::Type type, Vec2 location = Vec2(), KeyCode key = KeyCode::None,
                            bool alt = false) {
        InputEvent input;
        input.type = type;
        input.location = location;
        input.key = key;
        input.alt = alt;
        events.push_back(input);
    };
    switch (event.type) {
    case SDL_QUIT:
        if (!_quitReported)
            report(InputEvent::Type::Quit);
        _quitReported = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (!_quitReported)
                report(InputEvent::Type::Quit);
            _quitReported = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising and hiding can both arrive for one change, so only the step from shown to
            // hidden is reported; the way back works alike.
            if (!_hidden)
                report(InputEvent::Type::WindowHidden);
            _hidden = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (_hidden)
                report(InputEvent::Type::WindowShown);
            _hidden = false;
            invalidate();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The release may go to another window, so the touch ends now. A release that still
            // arrives is ignored, because _touching is already false.
            if (_touching)
                report(InputEvent::Type::TouchCancelled, _lastTouch);
            _touching = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
            invalidate();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN: {
        Vec2 design;
        // A press is ignored while another touch is alive, and one on a letterbox bar starts
        // nothing. toDesign() stands last so that it runs only for presses that could count.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || _touching ||
            !toDesign(event.button.x, event.button.y, design))
            break;
        _touching = true;
        _touchFinger = kMouseTouch;
        _lastTouch = design;
        report(InputEvent::Type::TouchBegan, design);
        break;
    }
    case SDL_MOUSEMOTION: {
        Vec2 design;
        // A drag onto a bar reports nothing but keeps the touch alive, so it carries on when the
        // pointer returns.
        if (!_touching || _touchFinger != kMouseTouch || !toDesign(event.motion.x, event.motion.y, design))
            break;
        _lastTouch = design;
        report(InputEvent::Type::TouchMoved, design);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT || !_touching || _touchFinger != kMouseTouch)
            break;
        _touching = false;
        Vec2 design;
        // Released on a bar: the touch left the game's area, so it ends without a tap.
        if (toDesign(event.button.x, event.button.y, design))
            report(InputEvent::Type::TouchEnded, design);
        else
            report(InputEvent::Type::TouchCancelled, _lastTouch);
        break;
    }
    case SDL_FINGERDOWN: {
        Vec2 design;
        if (!fingerToDesign(event.tfinger.x, event.tfinger.y, design))
            break;
        // The newest finger takes over: the old touch is cancelled, and later events of that
        // finger fail the id test below. A finger landing on a bar has already left above, so it
        // does not disturb the current touch.
        if (_touching)
            report(InputEvent::Type::TouchCancelled, _lastTouch);
        _touching = true;
        _touchFinger = event.tfinger.fingerId;
        _lastTouch = design;
        report(InputEvent::Type::TouchBegan, design);
        break;
    }
    case SDL_FINGERMOTION: {
        Vec2 design;
        if (!_touching || _touchFinger != event.tfinger.fingerId ||
            !fingerToDesign(event.tfinger.x, event.tfinger.y, design))
            break;
        _lastTouch = design;
        report(InputEvent::Type::TouchMoved, design);
        break;
    }
    case SDL_FINGERUP: {
        if (!_touching || _touchFinger != event.tfinger.fingerId)
            break;
        _touching = false;
        Vec2 design;
        // As with the mouse, lifting the finger on a bar cancels the touch instead of ending it.
        if (fingerToDesign(event.tfinger.x, event.tfinger.y, design))
            report(InputEvent::Type::TouchEnded, design);
        else
            report(InputEvent::Type::TouchCancelled, _lastTouch);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key gives one KeyPressed, not a stream of them.
        if (event.key.repeat)
            break;
        const KeyCode key = keyCodeOf(event.key.keysym.sym);
        if (key == KeyCode::None)
            break;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        report(event.type == SDL_KEYDOWN ? InputEvent::Type::KeyPressed : InputEvent::Type::KeyReleased,
               Vec2(), key, alt);
        break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // SDL sends these when render targets or textures have lost their contents, so the next
        // frame cannot build on the old picture.
        invalidate();
        break;
    default:
        // Only event types without a case above reach the hook, which may append input events of
        // its own.
        if (_eventHook)
            _eventHook(event, events);
        break;
    }
}

bool SdlWindowView::saveScreenshot(const std::string& path) {
    const Size frame = getFrameSize();
    const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
    bool saved = false;
    if (_renderer->isSoftware()) {
        // A frame drawn in full beside the window, in the window's own pixel format, so that what the
        // window shows can be checked against it; the window is left as it is.
        SDL_Surface* shot =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_GetWindowPixelFormat(_window));
        // The chain stops at the first failure, including a surface that could not be created;
        // SDL_FreeSurface() accepts null.
        saved = shot && _renderer->drawWholeOnto(shot) && IMG_SavePNG(shot, path.c_str()) == 0;
        SDL_FreeSurface(shot);
    } else {
        // What was presented may be gone from the back buffer, so draw the last list again and read that.
        _renderer->redraw();
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        // The pixels must be read between redraw() and present(), since presenting may discard the
        // back buffer.
        saved = shot && SDL_RenderReadPixels(_sdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                             shot->pitch) == 0;
        saved = saved && IMG_SavePNG(shot, path.c_str()) == 0;
        SDL_FreeSurface(shot);
        // Done even if the reading or saving failed, so that the redrawn frame still reaches the
        // window.
        _renderer->present();
    }
    if (!saved)
        log("screenshot %s: %s", path.c_str(), SDL_GetError());
    return saved;
}

void SdlWindowView::setTitle(const std::string& title) {
    SDL_SetWindowTitle(_window, title.c_str());
}

bool SdlWindowView::isFullscreen() const {
    // The desktop fullscreen flag is made of several bits, one of them shared with exclusive
    // fullscreen, so the whole mask must match; a test for non-zero would accept either mode.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlWindowView::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen())
        return;
    if (fullscreen) {
        // Read before the switch, because afterwards the window has the size of the desktop.
        SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(_window, 0);
        // Puts back the size recorded on entering fullscreen, or the one given to create() if none
        // was recorded since.
        if (_windowedWidth > 0 && _windowedHeight > 0)
            SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
    }
    invalidate();
}

void SdlWindowView::setScreenSaverEnabled(bool enabled) {
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool SdlWindowView::isScreenSaverEnabled() const {
    return SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

} // namespace engine
