// The app's frame loop on Android (NDK builds only). The host activity is SDL's activity: it loads the
// native libraries (JNI_OnLoad binds the host), then runs SDL_main on SDL's own thread, which becomes
// the frame-loop thread.
//
// Android assets are not files: the activity copies the resource tree into its files folder before SDL
// starts (RovixActivity.copyResources), and the settings live beside it.

#include "RendererNatives.h"

#include "app/GameApp.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FramePacer.h"
#include "engine/FrameStep.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlMixerAudioBackend.h"
#include "engine/sdl/SdlWindowView.h"

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

// Set by SDL's event watch, which Android calls on its own thread; the loop applies them.
std::atomic<bool> g_wentToBackground{false};
std::atomic<bool> g_cameToForeground{false};

int SDLCALL watchLifecycle(void*, SDL_Event* event) {
    if (event->type == SDL_APP_DIDENTERBACKGROUND)
        g_wentToBackground = true;
    else if (event->type == SDL_APP_WILLENTERFOREGROUND)
        g_cameToForeground = true;
    return 1;
}

// Requests and callbacks end before the frame loop goes, the caches and the settings after it.
void takeDownGame() {
    rovix::android::closeRendererCallbacks();
    GameApp::tearDown();
}

} // namespace

extern "C" int SDL_main(int, char**) {
    const char* storage = SDL_AndroidGetInternalStoragePath();
    const std::string files = storage ? storage : ".";
    engine::FileUtils::getInstance()->setResourceRoot(files + "/resources");
    engine::UserDefault::getInstance()->setFilePath(files + "/settings.json");
    // The game answers the back key itself (the exit popup); without this SDL would also finish the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    engine::SdlWindowView::Options options;
    options.fullscreen = true;
    std::unique_ptr<engine::SdlWindowView> window = engine::SdlWindowView::create(options);
    if (!window)
        return 1;
    engine::SdlMixerAudioBackend::playThrough(*engine::AudioEngine::getInstance());
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(window.get());
    SDL_AddEventWatch(watchLifecycle, nullptr);

    int status = 1;
    {
        GameApp app;
        if (app.applicationDidFinishLaunching()) {
            rovix::android::openRendererCallbacks();
            status = 0;
            using Clock = engine::FramePacer::Clock;
            // A slow frame is not made up for with a burst: the pace starts again from where it ended.
            engine::FramePacer pacer(Clock::duration::zero(), Clock::now());
            while (!director->isEnding()) {
                if (g_wentToBackground.exchange(false))
                    app.applicationDidEnterBackground();
                if (g_cameToForeground.exchange(false))
                    app.applicationWillEnterForeground();
                if (!director->isAnimating()) {
                    // The stopped loop polls nothing; pumping lets SDL hold this thread while the activity
                    // is paused instead of waking it 60 times a second.
                    SDL_PumpEvents();
                    pacer.restart(Clock::now());
                }
                director->mainLoop(engine::kFrameSeconds, true);
                std::this_thread::sleep_until(pacer.frameDone(Clock::now()));
            }
        }
        takeDownGame();
    }
    SDL_DelEventWatch(watchLifecycle, nullptr);
    return status;
}
