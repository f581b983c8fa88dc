/*
 * Paints liquid-crystal segments on a Cairo context from path callbacks and, on request, notes
 * which pixels the lit ones darken. A lit segment goes down as ghost, shadow and ink, in that
 * order, so lit and unlit pictures share the same ghost. The ink step hands its extents to
 * noteLit, which appends a box to the vector that recordLitBoxes hung on the context.
 */
#include "Lcd.h"

#include <algorithm>
#include <cmath>

namespace assetgen::lcd {
namespace {

// Cairo tells user data apart by the key's address, so its empty contents do not matter.
const cairo_user_data_key_t kLitBoxesKey{};
// Around a segment's ink: its anti-aliased edge and a little room for pictures drawn smaller.
constexpr double kBoxRim = 3;

// Records the box of the lit segment whose path `cr` holds, `x0`..`y1` being the ink's extents in user
// space: a rim of kBoxRim pixels around it, widened right and down by the shadow.
void noteLit(cairo_t* cr, double x0, double y0, double x1, double y1) {
    auto* boxes = static_cast<std::vector<PixelBox>*>(cairo_get_user_data(cr, &kLitBoxesKey));
    if (!boxes || x1 <= x0 || y1 <= y0) {
        return;
    }
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    // Ink from 10 to 20 across gives a box from 7 to 26: the rim on both sides plus 3 for the
    // shadow. Ink well outside the clip ends with crossed limits and leaves no box.
    x0 = std::max(x0 - kBoxRim, cx0);
    y0 = std::max(y0 - kBoxRim, cy0);
    x1 = std::min(x1 + kShadowOffset + kBoxRim, cx1);
    y1 = std::min(y1 + kShadowOffset + kBoxRim, cy1);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    boxes->push_back(
        {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top});
}

} // namespace

void setColor(cairo_t* cr, const Rgba& color) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

void setColor(cairo_t* cr, const Rgba& color, double alpha) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::fmin(radius, std::fmin(w, h) / 2);
    // A fresh sub-path keeps the first arc from being joined by a line to an earlier shape, so
    // several rectangles can share one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ghost(cairo_t* cr, const PathFn& path) {
    cairo_save(cr);
    // Cairo's save does not cover the path, so leftovers of an earlier one must be cleared here.
    cairo_new_path(cr);
    path(cr);
    setColor(cr, kInk, kGhostAlpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void lit(cairo_t* cr, const PathFn& path) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, kShadowOffset, kShadowOffset);
    path(cr);
    setColor(cr, kInk, kShadowAlpha);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Measured before the fill, which consumes the path.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    noteLit(cr, x0, y0, x1, y1);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_restore(cr);
}

void segment(cairo_t* cr, const PathFn& path, bool isLit) {
    ghost(cr, path);
    if (isLit) {
        lit(cr, path);
    }
}

void strokeSegment(cairo_t* cr, const PathFn& path, double width, bool isLit) {
    auto paintStroke = [&](double alpha, double offset, bool ink) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_translate(cr, offset, offset);
        path(cr);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (ink) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
            noteLit(cr, x0, y0, x1, y1);
        }
        setColor(cr, kInk, alpha);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    paintStroke(kGhostAlpha, 0, false);
    if (isLit) {
        paintStroke(kShadowAlpha, kShadowOffset, false);
        paintStroke(kInk.a, 0, true);
    }
}

void recordLitBoxes(cairo_t* cr, std::vector<PixelBox>* boxes) {
    // The context holds a bare pointer with no destroy callback: the caller keeps the vector alive
    // until recording stops.
    cairo_set_user_data(cr, &kLitBoxesKey, boxes, nullptr);
}

} // namespace assetgen::lcd
