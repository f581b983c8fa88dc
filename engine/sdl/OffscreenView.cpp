/*
 * Draws into a surface in memory instead of a window, so the picture can be read back or saved.
 * The SDL software renderer writes straight into `_surface`, the engine Renderer on top of it
 * turns draw lists into SDL calls, and the read methods look at the same surface. If setup fails,
 * `_renderer` stays null and render() returns false.
 */
#include "engine/sdl/OffscreenView.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

OffscreenView::OffscreenView(int width, int height) {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface)
        _sdlRenderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_sdlRenderer) {
        log("offscreen view %dx%d: %s", width, height, SDL_GetError());
        return;
    }
    _renderer = std::make_unique<Renderer>(_sdlRenderer);
    SDL_FillRect(_surface, nullptr, SDL_MapRGBA(_surface->format, 0, 0, 0, 255));
}

OffscreenView::~OffscreenView() {
    // The Renderer's textures belong to `_sdlRenderer`, and that one draws into `_surface`, so
    // teardown runs from the user to the used.
    _renderer.reset();
    if (_sdlRenderer)
        SDL_DestroyRenderer(_sdlRenderer);
    SDL_FreeSurface(_surface);
}

Size OffscreenView::getFrameSize() const {
    return _surface ? Size(static_cast<float>(_surface->w), static_cast<float>(_surface->h)) : Size();
}

bool OffscreenView::render(const DrawList& list) {
    if (!_renderer)
        return false;
    if (!_renderer->render(list, Letterbox::exactFit(getDesignResolutionSize(), getFrameSize())))
        return false;
    // SDL may hold draw calls in a queue; presenting carries them out, so that the surface holds
    // the finished frame before anyone reads it.
    SDL_RenderPresent(_sdlRenderer);
    return true;
}

void OffscreenView::invalidate() {
    if (_renderer)
        _renderer->invalidate();
}

bool OffscreenView::saveScreenshot(const std::string& path) {
    if (!_surface || IMG_SavePNG(_surface, path.c_str()) != 0) {
        log("screenshot %s: %s", path.c_str(), _surface ? IMG_GetError() : "no surface");
        return false;
    }
    return true;
}

Color4B OffscreenView::readPixel(int x, int y) const {
    if (!_surface || x < 0 || y < 0 || x >= _surface->w || y >= _surface->h)
        return Color4B{0, 0, 0, 0};
    // Rows are found by the pitch in bytes, as a surface may pad them.
    const auto* row = static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    Color4B color;
    SDL_GetRGBA(pixel, _surface->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

std::vector<uint8_t> OffscreenView::readPixels() const {
    std::vector<uint8_t> rgba;
    if (!_surface)
        return rgba;
    rgba.resize(static_cast<size_t>(_surface->w) * static_cast<size_t>(_surface->h) * 4);
    SDL_ConvertPixels(_surface->w, _surface->h, _surface->format->format, _surface->pixels, _surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, rgba.data(), _surface->w * 4);
    return rgba;
}

} // namespace engine
