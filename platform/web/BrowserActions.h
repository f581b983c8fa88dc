#pragma once

#include "DesktopActions.h"

namespace rovix::web {

// What a browser does for the host's outward calls: links open in a new tab, sharing goes to the
// browser's share sheet where it has one and to the clipboard elsewhere, and keep-screen-on holds a screen
// wake lock. Each logs one line on the console. A browser may refuse any of them (a blocked pop-up, no
// permission); that too is one line, never an error for the game.
class BrowserActions : public desktop::DesktopActions {
public:
    void openUrl(const std::string& url) override;
    void copyText(const std::string& text) override;
    void keepScreenOn(bool on) override;
};

} // namespace rovix::web
