#pragma once

#include <string>
#include <vector>

namespace rovix::desktop {

// Finds the game's resource tree (pictures, sounds, fonts, strings, the server's catalog).
class ResourceLocator {
public:
    // The places to look, in order: $ROVIX_RESOURCES when set; "resources" beside the executable; the
    // installed "../share/rovix/resources" beside the executable's folder; the build tree's own.
    static std::vector<std::string> candidates(const std::string& executablePath);
    // The first candidate that is a directory, or "" when there is none.
    static std::string find(const std::string& executablePath);
    // The running program's own path ("" when it cannot be read).
    static std::string executablePath();
};

} // namespace rovix::desktop
