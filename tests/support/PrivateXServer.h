#pragma once

#include <string>
#include <sys/types.h>

namespace rovix::test {

// A private X server (Xvfb) for one test program. The server picks a free display itself and tells
// us which, so test programs that run side by side never share or steal one another's display.
class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer() { stop(); }

    // Starts the server and points DISPLAY (and SDL's video driver) at it. On failure, returns false
    // and leaves the reason in error().
    bool start(const std::string& screen = "1280x720x24");
    void stop();

    const std::string& display() const { return _display; }
    const std::string& error() const { return _error; }

private:
    pid_t _pid = -1;
    std::string _display;
    std::string _error;
};

} // namespace rovix::test
