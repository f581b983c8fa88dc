#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <utility>

namespace assetgen {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    if (cr_) {
        cairo_destroy(cr_);
    }
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
}

Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(surface_, other.surface_);
    std::swap(cr_, other.cr_);
    return *this;
}

void Canvas::paint(const Canvas& source, double x, double y, double scale, double alpha) {
    cairo_surface_flush(source.surface_);
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, source.surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), scale < 1.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

Canvas Canvas::crop(int x, int y, int width, int height) const {
    Canvas out(width, height);
    out.paint(*this, -x, -y);
    return out;
}

Canvas Canvas::mirrored() const {
    Canvas out(width_, height_);
    cairo_surface_flush(surface_);
    cairo_save(out.cr_);
    cairo_translate(out.cr_, width_, 0);
    cairo_scale(out.cr_, -1, 1);
    cairo_set_source_surface(out.cr_, surface_, 0, 0);
    cairo_paint(out.cr_);
    cairo_restore(out.cr_);
    return out;
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

bool Canvas::writeJpeg(const std::string& path, int quality) const {
    cairo_surface_flush(surface_);
    // Cairo's ARGB32 is native-endian 0xAARRGGBB, which SDL calls ARGB8888.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface_), width_, height_, 32, cairo_image_surface_get_stride(surface_),
        SDL_PIXELFORMAT_ARGB8888);
    if (!image) {
        std::fprintf(stderr, "assetgen: cannot wrap %s for JPEG: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    const bool ok = IMG_SaveJPG(image, path.c_str(), quality) == 0;
    if (!ok) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    }
    SDL_FreeSurface(image);
    return ok;
}

int Canvas::alphaAt(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const auto pixel = *reinterpret_cast<const uint32_t*>(row + 4 * x);
    return static_cast<int>(pixel >> 24);
}

} // namespace assetgen
