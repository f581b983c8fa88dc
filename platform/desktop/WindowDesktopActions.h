#pragma once

#include "DesktopActions.h"

namespace engine {
class SdlWindowView;
}

namespace rovix::desktop {

// A desktop with a window: pages open with xdg-open (started directly, never through a shell), texts go on
// the window system's clipboard, and keeping the screen on holds off the screen saver.
class WindowDesktopActions : public DesktopActions {
public:
    // The view is not owned and must outlive this object.
    explicit WindowDesktopActions(engine::SdlWindowView& view) : _view(view) {}

    void openUrl(const std::string& url) override;
    void copyText(const std::string& text) override;
    void keepScreenOn(bool on) override;

private:
    engine::SdlWindowView& _view;
};

} // namespace rovix::desktop
