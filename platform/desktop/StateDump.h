#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace rovix::desktop {

class DesktopHost;

// The state dump of a run: one JSON object of what the game shows and holds, for scripts and tests.
// Members: time, uiStatus, popupStatus, loadingCount, popups (class names, bottom first), catalogReady (the
// item catalog is complete), screens, run (while a play screen exists), option, config, user, battery,
// settings, host (every host call), signedIn, playerId, and buttons (the centres in design units, by name, of
// the watch buttons and of the buttons of the open popups and the shop's cards: "Popup_SignIn.yes",
// "ItemCard.3.buy", each with whether it is enabled).
// Members of parts of the game that are not there (no root layer yet, no watch) are left out.
class StateDump {
public:
    // `host` may be null (no calls listed).
    static nlohmann::ordered_json make(const DesktopHost* host);
    // Writes the dump, pretty-printed; false (and one log line) when the file cannot be written.
    static bool write(const std::string& path, const DesktopHost* host);
};

} // namespace rovix::desktop
