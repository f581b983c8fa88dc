/*
 * Draws a seven-segment digit as seven separate bars inside a given cell. draw turns a digit into
 * a bit mask and drawMask does the work, so other shapes can be shown by passing a mask directly.
 * Each bar goes to lcd::segment whether its bit is set or not, with the bit as the lit flag. The
 * lean comes from a shear set on the context, which is why the bar helpers know only upright
 * shapes.
 */
#include "SevenSegment.h"

#include "Lcd.h"

namespace assetgen {
namespace {

// A bar with pointed ends: x0 and x1 are the tips and y the centre line. It must be at least t
// long, or the slanted ends cross.
void horizontalBar(cairo_t* cr, double x0, double x1, double y, double t) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x0 + t / 2, y - t / 2);
    cairo_line_to(cr, x1 - t / 2, y - t / 2);
    cairo_line_to(cr, x1, y);
    cairo_line_to(cr, x1 - t / 2, y + t / 2);
    cairo_line_to(cr, x0 + t / 2, y + t / 2);
    cairo_close_path(cr);
}

void verticalBar(cairo_t* cr, double x, double y0, double y1, double t) {
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x + t / 2, y0 + t / 2);
    cairo_line_to(cr, x + t / 2, y1 - t / 2);
    cairo_line_to(cr, x, y1);
    cairo_line_to(cr, x - t / 2, y1 - t / 2);
    cairo_line_to(cr, x - t / 2, y0 + t / 2);
    cairo_close_path(cr);
}

} // namespace

int SevenSegment::maskForDigit(int digit) {
    constexpr int kMasks[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // A value outside 0..9 gives an empty mask, so draw then shows the cell with all seven bars
    // unlit.
    return digit >= 0 && digit <= 9 ? kMasks[digit] : 0;
}

void SevenSegment::draw(cairo_t* cr, double x, double y, double w, double h, int digit,
                        const SevenSegmentStyle& style) {
    drawMask(cr, x, y, w, h, maskForDigit(digit), style);
}

void SevenSegment::drawMask(cairo_t* cr, double x, double y, double w, double h, int mask,
                            const SevenSegmentStyle& style) {
    const double t = style.thickness;
    const double g = style.gap;
    // Width the lean uses up at the top of the cell. With a slant of 0.1 and a height of 100 the
    // top moves 10 pixels right, so the upright frame is made 10 narrower.
    const double slantRoom = style.slant * h;
    // The cell's frame without the lean; the lean is a shear around the bottom edge.
    const double left = x + t / 2 + 1;
    const double right = x + w - slantRoom - t / 2 - 1;
    const double top = y + t / 2 + 1;
    const double bottom = y + h - t / 2 - 1;
    const double middle = (top + bottom) / 2;

    cairo_save(cr);
    cairo_matrix_t shear;
    // Maps x to x + slant * (y + h - row): no shift at the cell's bottom edge and the full
    // slantRoom at its top.
    cairo_matrix_init(&shear, 1, 0, -style.slant, 1, style.slant * (y + h), 0);
    cairo_transform(cr, &shear);

    auto segmentPath = [&](int bit) {
        // Copies everything it uses, including bit, which is gone once segmentPath returns. The
        // gap g shortens each bar at both ends so that neighbouring tips do not touch.
        return [=](cairo_t* c) {
            switch (bit) {
            case 0:
                horizontalBar(c, left + g, right - g, top, t);
                break;
            case 1:
                verticalBar(c, right, top + g, middle - g, t);
                break;
            case 2:
                verticalBar(c, right, middle + g, bottom - g, t);
                break;
            case 3:
                horizontalBar(c, left + g, right - g, bottom, t);
                break;
            case 4:
                verticalBar(c, left, middle + g, bottom - g, t);
                break;
            case 5:
                verticalBar(c, left, top + g, middle - g, t);
                break;
            default:
                horizontalBar(c, left + g, right - g, middle, t);
                break;
            }
        };
    };
    // Bits 0 to 5 go clockwise from the top bar and bit 6 is the middle one, so a mask of 0x41
    // lights the top and middle bars.
    for (int bit = 0; bit < 7; ++bit) {
        lcd::segment(cr, segmentPath(bit), (mask >> bit) & 1);
    }
    // Removes the shear, so the caller's next drawing is upright again.
    cairo_restore(cr);
}

} // namespace assetgen
