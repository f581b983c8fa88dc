#include "CarArt.h"

#include "Canvas.h"
#include "Layout.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace assetgen {
namespace {

using lcd::PathFn;
// Paints one segment; the same drawing serves the lit sprite and the ghost mask.
using SegmentPainter = std::function<void(const PathFn&)>;

// Paths are written in a unit box and mapped onto the car's box.
struct Box {
    double x, y, w, h;
    double px(double u) const { return x + u * w; }
    double py(double v) const { return y + v * h; }
};

void rect(cairo_t* cr, const Box& b, double u0, double v0, double u1, double v1, double radius = 0.02) {
    lcd::roundedRect(cr, b.px(u0), b.py(v0), (u1 - u0) * b.w, (v1 - v0) * b.h, radius * b.w);
}

void ellipse(cairo_t* cr, const Box& b, double cu, double cv, double ru, double rv) {
    cairo_save(cr);
    cairo_translate(cr, b.px(cu), b.py(cv));
    cairo_scale(cr, ru * b.w, rv * b.h);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 1, 2 * M_PI, 0);
    cairo_restore(cr);
}

void polygon(cairo_t* cr, const Box& b, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (const auto& [u, v] : points) {
        if (first) {
            cairo_move_to(cr, b.px(u), b.py(v));
            first = false;
        } else {
            cairo_line_to(cr, b.px(u), b.py(v));
        }
    }
    cairo_close_path(cr);
}

void drawCoupe(const Box& b, int frame, const SegmentPainter& seg) {
    // Rear wing and its two posts.
    seg([&](cairo_t* c) { rect(c, b, 0.02, 0.0, 0.98, 0.11); });
    seg([&](cairo_t* c) { rect(c, b, 0.20, 0.13, 0.27, 0.22, 0.005); });
    seg([&](cairo_t* c) { rect(c, b, 0.73, 0.13, 0.80, 0.22, 0.005); });
    // Rear window.
    seg([&](cairo_t* c) { polygon(c, b, {{0.30, 0.24}, {0.70, 0.24}, {0.80, 0.42}, {0.20, 0.42}}); });
    // Body with the two tail lights and the number plate cut out.
    seg([&](cairo_t* c) {
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        rect(c, b, 0.03, 0.45, 0.97, 0.77, 0.05);
        ellipse(c, b, 0.16, 0.59, 0.075, 0.075);
        ellipse(c, b, 0.84, 0.59, 0.075, 0.075);
        rect(c, b, 0.38, 0.53, 0.62, 0.68, 0.01);
    });
    // Wide tyres with a tread notch that walks between the frames.
    for (double u : {0.05, 0.73}) {
        seg([&, u](cairo_t* c) {
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
            rect(c, b, u, 0.79, u + 0.22, 1.0, 0.03);
            const double notch = frame == 0 ? 0.83 : 0.92;
            rect(c, b, u + 0.03, notch, u + 0.19, notch + 0.035, 0.0);
        });
    }
    // Exhaust puff, left pipe in frame 0 and right pipe in frame 1.
    const double puff = frame == 0 ? 0.38 : 0.62;
    seg([&](cairo_t* c) { ellipse(c, b, puff, 0.90, 0.045, 0.07); });
}

void drawVan(const Box& b, int frame, const SegmentPainter& seg) {
    // Roof beacon bar.
    seg([&](cairo_t* c) { rect(c, b, 0.36, 0.0, 0.64, 0.07, 0.01); });
    // Cargo box with the split of the two doors, two handles and a window strip.
    seg([&](cairo_t* c) {
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        rect(c, b, 0.15, 0.09, 0.85, 0.78, 0.015);
        rect(c, b, 0.493, 0.12, 0.507, 0.75, 0.0);
        rect(c, b, 0.42, 0.40, 0.47, 0.50, 0.0);
        rect(c, b, 0.53, 0.40, 0.58, 0.50, 0.0);
        rect(c, b, 0.20, 0.14, 0.46, 0.30, 0.01);
        rect(c, b, 0.54, 0.14, 0.80, 0.30, 0.01);
    });
    // Tall tail lights on the corners.
    seg([&](cairo_t* c) { rect(c, b, 0.09, 0.46, 0.13, 0.74, 0.01); });
    seg([&](cairo_t* c) { rect(c, b, 0.87, 0.46, 0.91, 0.74, 0.01); });
    // Bumper step.
    seg([&](cairo_t* c) { rect(c, b, 0.12, 0.80, 0.88, 0.86, 0.01); });
    // Narrow twin tyres.
    for (double u : {0.18, 0.68}) {
        seg([&, u](cairo_t* c) {
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
            rect(c, b, u, 0.87, u + 0.14, 1.0, 0.02);
            const double notch = frame == 0 ? 0.90 : 0.95;
            rect(c, b, u + 0.025, notch, u + 0.115, notch + 0.025, 0.0);
        });
    }
    // Mud flaps swing from one side to the other.
    const double flap = frame == 0 ? 0.05 : 0.90;
    seg([&](cairo_t* c) { rect(c, b, flap, 0.84, flap + 0.05, 0.98, 0.005); });
}

} // namespace

void CarArt::draw(cairo_t* cr, double x, double y, double w, double h, int type, int frame, bool lit) {
    const Box box{x, y, w, h};
    const SegmentPainter seg = [&](const PathFn& path) { lcd::segment(cr, path, lit); };
    if (type == 0) {
        drawCoupe(box, frame, seg);
    } else {
        drawVan(box, frame, seg);
    }
}

void CarArt::drawGhostCell(cairo_t* cr, double x, double y, double w, double h) {
    // The union is drawn opaque into a mask first, so overlapping segments do not darken each other.
    const int pad = 8;
    Canvas mask(static_cast<int>(std::ceil(w)) + 2 * pad, static_cast<int>(std::ceil(h)) + 2 * pad);
    cairo_t* m = mask.cr();
    const SegmentPainter opaque = [&](const PathFn& path) {
        cairo_save(m);
        cairo_new_path(m);
        path(m);
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        cairo_fill(m);
        cairo_restore(m);
    };
    const Box box{static_cast<double>(pad), static_cast<double>(pad), w, h};
    for (int frame = 0; frame < 2; ++frame) {
        drawCoupe(box, frame, opaque);
        drawVan(box, frame, opaque);
    }
    cairo_surface_flush(mask.surface());
    cairo_save(cr);
    lcd::setColor(cr, lcd::kInk, lcd::kGhostAlpha);
    cairo_mask_surface(cr, mask.surface(), x - pad, y - pad);
    cairo_restore(cr);
}

void CarArt::drawPlayerCar(cairo_t* cr, double x, double y, double w, double h) {
    const Box b{x, y, w, h};
    auto seg = [&](const PathFn& path) { lcd::segment(cr, path, true); };
    seg([&](cairo_t* c) { rect(c, b, 0.0, 0.0, 1.0, 0.20, 0.01); });
    seg([&](cairo_t* c) { rect(c, b, 0.18, 0.24, 0.25, 0.38, 0.005); });
    seg([&](cairo_t* c) { rect(c, b, 0.75, 0.24, 0.82, 0.38, 0.005); });
    seg([&](cairo_t* c) { polygon(c, b, {{0.30, 0.30}, {0.70, 0.30}, {0.78, 0.62}, {0.22, 0.62}}); });
    seg([&](cairo_t* c) {
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        rect(c, b, 0.02, 0.68, 0.98, 1.0, 0.02);
        ellipse(c, b, 0.14, 0.84, 0.06, 0.10);
        ellipse(c, b, 0.86, 0.84, 0.06, 0.10);
    });
}

void CarArt::addCarFrames(Artwork& art) {
    for (int type = 0; type < 2; ++type) {
        for (int row = 0; row < 4; ++row) {
            const layout::RowBox& box = layout::kCarRows[row];
            for (int frame = 0; frame < 2; ++frame) {
                Canvas picture(box.spriteWidth, box.spriteHeight);
                const double artX = box.artCentreX() - box.artWidth / 2.0;
                const double artY = box.spriteHeight - box.artBottomMargin - box.artHeight;
                CarArt::draw(picture.cr(), artX, artY, box.artWidth, box.artHeight, type, frame, true);
                char name[32];
                std::snprintf(name, sizeof name, "car_%d_%d_%d.png", type, row, frame);
                art.sheet(1).add(name, std::move(picture));
            }
        }
    }
}

} // namespace assetgen
