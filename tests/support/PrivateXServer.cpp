#include "PrivateXServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rovix::test {

bool PrivateXServer::start(const std::string& screen) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        _error = "Xvfb is not installed (scripts/setup installs it)";
        return false;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        _error = "no pipe for the display number";
        return false;
    }
    _pid = fork();
    if (_pid == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (_pid < 0) {
        close(pipeFds[0]);
        _error = "fork failed";
        return false;
    }
    // Xvfb writes the display number followed by a newline once it accepts connections.
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&readable, 1, 10000) > 0) {
        char buffer[16];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        stop();
        _error = "Xvfb did not report a display";
        return false;
    }
    number.erase(number.find('\n'));
    _display = ":" + number;
    setenv("DISPLAY", _display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

void PrivateXServer::stop() {
    if (_pid > 0) {
        // Xvfb can miss a SIGTERM sent while it is still starting up (seen after a short test on a busy
        // machine), and a plain wait would then hang the suite: after a grace period it is killed.
        kill(_pid, SIGTERM);
        bool ended = false;
        for (int waited = 0; waited < 100 && !ended; ++waited) {
            const pid_t result = waitpid(_pid, nullptr, WNOHANG);
            ended = result == _pid || (result < 0 && errno != EINTR);
            if (!ended)
                usleep(50 * 1000);
        }
        if (!ended) {
            kill(_pid, SIGKILL);
            while (waitpid(_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    _pid = -1;
    _display.clear();
}

} // namespace rovix::test
