#pragma once

#include <string>

namespace rovix::desktop {

// What the desktop host keeps between runs.
struct HostState {
    // This device's lasting secret towards the game server: 32 random hex digits.
    std::string deviceId;
    // A player was signed in when the program last ran.
    bool lastLogin = false;
};

// host.json in the data directory: {"deviceId": "...", "lastLogin": false}, readable by its owner only and
// written atomically. The device id is never logged.
class HostStateFile {
public:
    explicit HostStateFile(std::string path) : _path(std::move(path)) {}

    // Reads the file. A missing file gives a new device id, which is written at once; a file that cannot
    // be used is moved aside as "<file>.broken" (one log line) and replaced the same way.
    HostState load();
    bool save(const HostState& state);
    const std::string& path() const { return _path; }

    // 16 bytes from the system's random source as 32 lower-case hex digits.
    static std::string makeDeviceId();
    // What the game server accepts as a device id: 16 to 128 visible ASCII characters.
    static bool isDeviceId(const std::string& text);

private:
    HostState fresh();

    std::string _path;
};

} // namespace rovix::desktop
