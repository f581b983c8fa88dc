#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

// One picture being drawn: an ARGB Cairo surface with its drawing context.
// Coordinates are pixels with the origin at the top left, as Cairo has them.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;

    int width() const { return _width; }
    int height() const { return _height; }
    cairo_t* cr() const { return _cr; }
    cairo_surface_t* surface() const { return _surface; }

    // Copies `source` with its top-left corner at (x, y), scaled by `scale`.
    void paint(const Canvas& source, double x, double y, double scale = 1.0, double alpha = 1.0);
    // A new canvas holding the columns [x, x + width) of this one.
    Canvas crop(int x, int y, int width, int height) const;
    // A horizontally mirrored copy.
    Canvas mirrored() const;

    // PNG without time stamps (the same pixels always give the same bytes). False with a log line on failure.
    bool writePng(const std::string& path) const;
    // Baseline JPEG of the opaque picture.
    bool writeJpeg(const std::string& path, int quality) const;

    // Alpha of one pixel, 0..255 (for checks and tests).
    int alphaAt(int x, int y) const;

private:
    int _width = 0;
    int _height = 0;
    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
};

} // namespace assetgen
