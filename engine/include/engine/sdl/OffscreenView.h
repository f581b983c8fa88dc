#pragma once

#include "engine/View.h"
#include "engine/sdl/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// A view without a display: SDL's software renderer drawing into a 32-bit surface of a fixed pixel
// size. The design resolution is stretched onto it exactly. There is no input; pollEvents adds nothing.
class OffscreenView : public View {
public:
    OffscreenView(int width, int height);
    ~OffscreenView() override;
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    Size getFrameSize() const override;
    bool render(const DrawList& list) override;
    void invalidate() override;
    void pollEvents(std::vector<InputEvent>& events) override {}
    bool saveScreenshot(const std::string& path) override;

    // The pixel at (x, y) of the last drawn frame, origin top left; transparent black outside the frame.
    Color4B readPixel(int x, int y) const;
    // The last drawn frame as RGBA bytes, rows from the top.
    std::vector<uint8_t> readPixels() const;
    Renderer* getRenderer() const { return _renderer.get(); }

private:
    SDL_Surface* _surface = nullptr;      // owned
    SDL_Renderer* _sdlRenderer = nullptr; // owned
    std::unique_ptr<Renderer> _renderer;
};

} // namespace engine
