/*
 * Answers each outward request with a log line and nothing else; no state is kept, so the calls
 * may come in any order.
 */
#include "DesktopActions.h"

#include "engine/Log.h"

namespace rovix::desktop {

void LoggedDesktopActions::openUrl(const std::string& url) {
    engine::log("no window: not opening %s", url.c_str());
}

void LoggedDesktopActions::copyText(const std::string& text) {
    engine::log("no window: not copying to the clipboard: %s", text.c_str());
}

void LoggedDesktopActions::keepScreenOn(bool on) {
    engine::log("no window: keep the screen on: %s", on ? "yes" : "no");
}

} // namespace rovix::desktop
