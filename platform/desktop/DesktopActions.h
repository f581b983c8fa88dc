#pragma once

#include <string>

namespace rovix::desktop {

// What the desktop can do for the host's outward calls. Every action logs one line saying what it did.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;

    // Opens a web page in the user's browser.
    virtual void openUrl(const std::string& url) = 0;
    // Puts a text on the clipboard.
    virtual void copyText(const std::string& text) = 0;
    // Keeps the screen on (the screen saver waits), or lets it turn off again.
    virtual void keepScreenOn(bool on) = 0;
};

// Headless runs: nothing to open or copy to, so each action only logs what it would have done.
class LoggedDesktopActions : public DesktopActions {
public:
    void openUrl(const std::string& url) override;
    void copyText(const std::string& text) override;
    void keepScreenOn(bool on) override;
};

} // namespace rovix::desktop
