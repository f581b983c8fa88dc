/*
 * Carries the host's outward calls into the browser through small JavaScript functions, with the
 * C++ methods only converting the arguments. Sharing and the wake lock finish later through
 * promises, so the C++ call returns before the outcome is known, and results reach only the
 * console.
 */
#include "BrowserActions.h"

#include <emscripten.h>

namespace rovix::web {

namespace {

// JavaScript, which clang-format would mangle.
// clang-format off
EM_JS(void, rovix_open_url, (const char* urlText), {
    const url = UTF8ToString(urlText);
    const opened = window.open(url, "_blank", "noopener");
    console.log(opened === null ? "the browser kept a new tab from opening: " + url : "opening " + url);
});

// The text is copied into a JavaScript string at once, because the callbacks run after the C++
// string may be gone. The link sent along is the root of the page's own site, without path or
// query.
EM_JS(void, rovix_share, (const char* textText), {
    const text = UTF8ToString(textText);
    const url = location.origin + "/";
    const copy = function() {
        if (!navigator.clipboard) {
            console.log("no clipboard to copy to: " + text);
            return;
        }
        navigator.clipboard.writeText(text + " " + url)
            .then(function() { console.log("copied to the clipboard: " + text); })
            .catch(function(error) { console.log("cannot use the clipboard (" + error + "): " + text); });
    };
    if (navigator.share)
        navigator.share({text : text, url : url})
            .then(function() { console.log("shared: " + text); })
            .catch(function(error) {
                // Cancelling is the player's choice, so nothing is copied then; any other failure
                // falls back to the clipboard.
                if (error && error.name === "AbortError")
                    console.log("sharing cancelled");
                else
                    copy();
            });
    else
        copy();
});

EM_JS(void, rovix_keep_screen_on, (int on), {
    if (!navigator.wakeLock) {
        console.log("this browser cannot keep the screen on");
        return;
    }
    if (on) {
        navigator.wakeLock.request("screen")
            .then(function(lock) {
                // Kept on Module because the lock arrives after this call has ended and a later
                // call has to release it. Switching off with no lock held does nothing.
                Module.rovixWakeLock = lock;
                console.log("keeping the screen on");
            })
            .catch(function(error) { console.log("cannot keep the screen on (" + error + ")"); });
    } else if (Module.rovixWakeLock) {
        Module.rovixWakeLock.release();
        Module.rovixWakeLock = null;
        console.log("the screen may turn off again");
    }
});
// clang-format on

} // namespace

void BrowserActions::openUrl(const std::string& url) {
    rovix_open_url(url.c_str());
}

void BrowserActions::copyText(const std::string& text) {
    rovix_share(text.c_str());
}

void BrowserActions::keepScreenOn(bool on) {
    rovix_keep_screen_on(on ? 1 : 0);
}

} // namespace rovix::web
