/*
 * Owns a Cairo image surface together with its drawing context, and copies, crops, mirrors,
 * exports and samples the picture. Cropping goes through paint, while mirroring sets up its own
 * transform. Surfaces are flushed before their pixels are read, so that pending drawing is
 * included.
 */
#include "Canvas.h"

#include "PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <utility>

namespace assetgen {

Canvas::Canvas(int width, int height)
    : _width(width), _height(height),
      _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), _cr(cairo_create(_surface)) {}

Canvas::~Canvas() {
    // The pointers are null after the canvas has been moved from, hence the checks.
    if (_cr) {
        cairo_destroy(_cr);
    }
    if (_surface) {
        cairo_surface_destroy(_surface);
    }
}

// Takes over both pointers and leaves the source with nulls, so that only one canvas releases
// them. The source keeps its size numbers but can no longer be drawn on.
Canvas::Canvas(Canvas&& other) noexcept
    : _width(other._width), _height(other._height), _surface(std::exchange(other._surface, nullptr)),
      _cr(std::exchange(other._cr, nullptr)) {}

// Swapping hands the old surface to the other canvas, whose destructor releases it;
// self-assignment changes nothing.
Canvas& Canvas::operator=(Canvas&& other) noexcept {
    std::swap(_width, other._width);
    std::swap(_height, other._height);
    std::swap(_surface, other._surface);
    std::swap(_cr, other._cr);
    return *this;
}

void Canvas::paint(const Canvas& source, double x, double y, double scale, double alpha) {
    cairo_surface_flush(source._surface);
    cairo_save(_cr);
    cairo_translate(_cr, x, y);
    cairo_scale(_cr, scale, scale);
    cairo_set_source_surface(_cr, source._surface, 0, 0);
    // Shrinking needs smoothing, while at full size or larger the nearest pixel keeps edges hard.
    cairo_pattern_set_filter(cairo_get_source(_cr), scale < 1.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(_cr, alpha);
    cairo_restore(_cr);
}

Canvas Canvas::crop(int x, int y, int width, int height) const {
    Canvas out(width, height);
    // The negative offset moves the wanted corner to (0, 0): with x = 30, source column 30 lands
    // in column 0. Cairo clips the rest, and areas beyond the source stay transparent.
    out.paint(*this, -x, -y);
    return out;
}

Canvas Canvas::mirrored() const {
    Canvas out(_width, _height);
    cairo_surface_flush(_surface);
    cairo_save(out._cr);
    // Together with the flip, x maps to width - x; in a picture 100 wide, column 0 lands in column
    // 99.
    cairo_translate(out._cr, _width, 0);
    cairo_scale(out._cr, -1, 1);
    cairo_set_source_surface(out._cr, _surface, 0, 0);
    cairo_paint(out._cr);
    cairo_restore(out._cr);
    return out;
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(_surface);
    std::string error;
    if (!assetgen::writePng(path, cairo_image_surface_get_data(_surface),
                            cairo_image_surface_get_stride(_surface), _width, _height, error)) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool Canvas::writeJpeg(const std::string& path, int quality) const {
    cairo_surface_flush(_surface);
    // Cairo's ARGB32 is native-endian 0xAARRGGBB, which SDL calls ARGB8888.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(_surface), _width, _height, 32, cairo_image_surface_get_stride(_surface),
        SDL_PIXELFORMAT_ARGB8888);
    if (!image) {
        std::fprintf(stderr, "assetgen: cannot wrap %s for JPEG: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    const bool ok = IMG_SaveJPG(image, path.c_str(), quality) == 0;
    if (!ok) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    }
    // The SDL surface only wraps Cairo's memory, so freeing it leaves the canvas pixels alone.
    SDL_FreeSurface(image);
    return ok;
}

// The point must lie inside the picture. Rows are a stride apart, which may exceed 4 * width, and
// alpha is the top byte of the native-endian pixel.
int Canvas::alphaAt(int x, int y) const {
    cairo_surface_flush(_surface);
    const unsigned char* row =
        cairo_image_surface_get_data(_surface) + y * cairo_image_surface_get_stride(_surface);
    const auto pixel = *reinterpret_cast<const uint32_t*>(row + 4 * x);
    return static_cast<int>(pixel >> 24);
}

} // namespace assetgen
