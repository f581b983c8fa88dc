#pragma once

#include <cairo.h>

namespace assetgen {

// Seven-segment digits as a liquid-crystal display shows them: every segment is ghosted,
// the segments of the digit are lit.
struct SevenSegmentStyle {
    double thickness = 8; // segment thickness in pixels
    double gap = 1.5;     // gap between neighbouring segments
    double slant = 0.08;  // horizontal lean per pixel of height (italic digits)
};

class SevenSegment {
public:
    // Segment bits: a (top) = 1, b (top right) = 2, c = 4, d (bottom) = 8, e = 16, f = 32, g (middle) = 64.
    static int maskForDigit(int digit);
    // Draws a digit cell with its top-left corner at (x, y). A digit outside 0..9 lights nothing.
    static void draw(cairo_t* cr, double x, double y, double w, double h, int digit,
                     const SevenSegmentStyle& style);
    static void drawMask(cairo_t* cr, double x, double y, double w, double h, int mask,
                         const SevenSegmentStyle& style);
};

} // namespace assetgen
