/*
 * Draws shapes in the liquid-crystal style by running a caller's path function once for each layer
 * of paint. Unlit shapes get one faint layer; lit ones get the ghost, then a shifted shadow, then
 * the ink, so that later layers cover earlier ones. Each layer is bracketed by a save and restore
 * and starts with an empty path, so fill rules and transforms set by the callback do not reach the
 * next layer.
 */
#include "Lcd.h"

#include <cmath>

namespace assetgen::lcd {

void setColor(cairo_t* cr, const Rgba& color) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

void setColor(cairo_t* cr, const Rgba& color, double alpha) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Capped at half the shorter side, or opposite corners would overlap: 10 by 4 with radius 3
    // gets 2.
    const double r = std::fmin(radius, std::fmin(w, h) / 2);
    // Stops Cairo from drawing a line from an earlier current point to the first arc, so
    // rectangles can be nested in one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ghost(cairo_t* cr, const PathFn& path) {
    cairo_save(cr);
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
    auto paintStroke = [&](double alpha, double offset) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_translate(cr, offset, offset);
        path(cr);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, kInk, alpha);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    paintStroke(kGhostAlpha, 0);
    if (isLit) {
        paintStroke(kShadowAlpha, kShadowOffset);
        paintStroke(kInk.a, 0);
    }
}

} // namespace assetgen::lcd
