#pragma once

#include "engine/Types.h"

namespace engine {

// How the design area maps onto an output of pixels. Exact fit stretches it over the whole output;
// keep-aspect scales it uniformly and centres it, leaving bars on two sides.
class Letterbox {
public:
    // Whole output pixels, origin top left, y down.
    struct PixelRect {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
        bool operator!=(const PixelRect& o) const { return !(*this == o); }
    };

    Letterbox() = default;
    static Letterbox exactFit(const Size& design, const Size& output);
    static Letterbox keepAspect(const Size& design, const Size& output);

    const Size& getDesignSize() const { return _design; }
    const Size& getOutputSize() const { return _output; }
    // The output pixels the design area covers.
    const PixelRect& getViewport() const { return _viewport; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // A rectangle in design units (origin bottom left, y up) → output pixels, each edge rounded to the
    // nearest pixel so that rectangles which touch in design units touch on screen.
    PixelRect toPixels(const Rect& designRect) const;
    // An output pixel → design units. false when the pixel lies on a bar (outside the viewport).
    bool toDesign(const Vec2& pixel, Vec2& design) const;

    bool operator==(const Letterbox& o) const {
        return _design == o._design && _output == o._output && _viewport == o._viewport;
    }
    bool operator!=(const Letterbox& o) const { return !(*this == o); }

private:
    Letterbox(const Size& design, const Size& output, const PixelRect& viewport);

    Size _design;
    Size _output;
    PixelRect _viewport;
    float _scaleX = 1;
    float _scaleY = 1;
};

} // namespace engine
