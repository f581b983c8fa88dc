#include "WindowDesktopActions.h"

#include "engine/Log.h"
#include "engine/sdl/SdlWindowView.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace rovix::desktop {

void WindowDesktopActions::openUrl(const std::string& url) {
    // The URL is one argument of the program, so nothing in it can reach a shell.
    char program[] = "xdg-open";
    std::string argument = url;
    char* arguments[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawnp(&child, program, nullptr, nullptr, arguments, environ);
    if (failed != 0) {
        engine::log("cannot start xdg-open (%s); open this page yourself: %s", std::strerror(failed),
                    url.c_str());
        return;
    }
    engine::log("opening %s", url.c_str());
    // Reap it when it ends, without holding up the game.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

void WindowDesktopActions::copyText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::log("cannot use the clipboard (%s): %s", SDL_GetError(), text.c_str());
        return;
    }
    engine::log("copied to the clipboard: %s", text.c_str());
}

void WindowDesktopActions::keepScreenOn(bool on) {
    _view.setScreenSaverEnabled(!on);
    engine::log(on ? "keeping the screen on" : "the screen may turn off again");
}

} // namespace rovix::desktop
