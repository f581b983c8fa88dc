#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace rovix::desktop {

struct FrameSize {
    int width = 1280;
    int height = 720;
};

// What the command line asked for. Unset members mean "the default of the mode" (window or headless).
struct DesktopOptions {
    std::optional<FrameSize> windowed; // --windowed WxH: window size, or the headless frame
    bool fullscreen = false;
    std::string language; // --lang: a language tag; empty means the locale's
    std::string dataDir;  // --data-dir; empty means the XDG data directory
    // --server: a base URL, "" for the embedded server, unset for the build's choice.
    std::optional<std::string> serverUrl;
    std::optional<long> seed;
    bool headless = false;
    std::optional<double> seconds;
    std::string scriptPath;
    std::string dumpPath;
    std::string recordPath;
    bool autoplay = false;
    std::optional<std::time_t> epoch;
    bool help = false;
    bool version = false;
};

struct CommandLine {
    DesktopOptions options;
    // Why the arguments cannot be used; empty when they can.
    std::string error;
};

// Reads the arguments after the program name. Flags take their value as the next argument or after "=".
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The text of `rovix --help`.
std::string usageText();

// A base URL for the game server: http:// or https://, a host, no spaces or control characters.
bool isServerUrl(const std::string& url);

} // namespace rovix::desktop
