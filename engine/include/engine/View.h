#pragma once

#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/Types.h"

#include <string>
#include <vector>

namespace engine {

// The drawing surface. The design resolution is stretched onto the frame exactly (exact fit), or, in a
// window whose aspect differs, letterboxed by the backend. Backends: SdlWindowView (a real window) and
// OffscreenView (software renderer, no display).
class View {
public:
    virtual ~View() = default;

    // Frame size in pixels.
    virtual Size getFrameSize() const = 0;
    // Sets the design size; drawing maps it onto the frame.
    virtual void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return _designSize; }

    // Draws the list and presents it. Returns false when the list equals the last one drawn, in which case
    // nothing is drawn or presented.
    virtual bool render(const DrawList& list) = 0;
    // Forces the next render to draw even if its list is unchanged.
    virtual void invalidate() = 0;
    // Appends what the user did since the last call.
    virtual void pollEvents(std::vector<InputEvent>& events) = 0;
    // Writes the last drawn frame as a PNG file. Returns false (and logs why) on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Window title, where there is a window.
    virtual void setTitle(const std::string& title) {}

protected:
    Size _designSize;
};

} // namespace engine
