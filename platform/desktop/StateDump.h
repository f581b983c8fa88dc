#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace rovix::desktop {

class DesktopHost;

// The state dump of a run: one JSON object of what the game shows and holds, for scripts and tests.
// Members: time, uiStatus, popupStatus, loadingCount, popups (class names, bottom first), screens, run (while
// a play screen exists), option, config, user, battery, settings, host (every host call), signedIn, playerId,
// and buttons (the watch buttons' centres in design units, by name).
// Members of parts of the game that are not there (no root layer yet, no watch) are left out.
class StateDump {
public:
    // `host` may be null (no calls listed).
    static nlohmann::ordered_json make(const DesktopHost* host);
    // Writes the dump, pretty-printed; false (and one log line) when the file cannot be written.
    static bool write(const std::string& path, const DesktopHost* host);
};

} // namespace rovix::desktop
