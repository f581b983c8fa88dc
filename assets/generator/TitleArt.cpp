/*
 * Draws two maker logos and the game logo and writes them straight to the tree as separate PNG
 * files, without a sprite sheet. makerMark() lays down a path and leaves the painting to its
 * caller, so the colour logo can fill it with a gradient while the LCD logo passes it to
 * lcd::segment.
 */
#include "TitleArt.h"

#include "CarArt.h"
#include "DotFont.h"
#include "Lcd.h"

#include <cmath>

namespace assetgen {
namespace {

// The maker's mark: a wheel inside a diamond.
void makerMark(cairo_t* cr, double cx, double cy, double r) {
    // The holes depend on direction under cairo's default winding rule: the diamond and the disc
    // run clockwise, and the arc_negative circles run the other way and cancel them.
    // cairo_new_sub_path keeps connecting lines out of the path.
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r, cy);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.55, 2 * M_PI, 0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.38, 0, 2 * M_PI);
    for (int spoke = 0; spoke < 3; ++spoke) {
        // Puts the holes at -90, 30 and 150 degrees. They reach out to 0.22 + 0.09 = 0.31 r,
        // inside the 0.38 r disc.
        const double a = spoke * 2 * M_PI / 3 - M_PI / 2;
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx + r * 0.22 * std::cos(a), cy + r * 0.22 * std::sin(a), r * 0.09, 2 * M_PI,
                           0);
    }
}

Canvas makerLogoColour() {
    Canvas picture(800, 400);
    cairo_t* cr = picture.cr();
    makerMark(cr, 400, 150, 120);
    // Runs from corner to corner of the mark's bounding box, 120 px either side of (400, 150).
    cairo_pattern_t* gradient = cairo_pattern_create_linear(280, 30, 520, 270);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.98, 0.55, 0.12);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.85, 0.16, 0.22);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    DotFont::drawCentred(cr, 400, 300, "GAME WORKS", 8, {DotFont::Kind::Solid, {0.16, 0.18, 0.22, 1}});
    return picture;
}

Canvas makerLogoLcd() {
    Canvas picture(560, 240);
    cairo_t* cr = picture.cr();
    lcd::segment(
        cr, [](cairo_t* c) { makerMark(c, 280, 86, 80); }, true);
    DotFont::drawCentred(cr, 280, 184, "GAME WORKS", 5, {DotFont::Kind::Lcd});
    return picture;
}

Canvas gameLogo() {
    Canvas picture(720, 300);
    cairo_t* cr = picture.cr();
    // Big lettering with speed streaks, and the coupe under it.
    DotFont::drawCentred(cr, 360, 16, "ROVIX", 19, {DotFont::Kind::Lcd, {}, {}, 0, 0.9});
    for (int streak = 0; streak < 3; ++streak) {
        const double y = 40 + streak * 44;
        lcd::segment(
            cr, [&](cairo_t* c) { lcd::roundedRect(c, 8, y, 56 - streak * 10, 12, 5); }, true);
        // Mirrors the left streak: x plus width stays 712, which is 8 px from the right edge.
        lcd::segment(
            cr, [&](cairo_t* c) { lcd::roundedRect(c, 656 + streak * 10, y, 56 - streak * 10, 12, 5); },
            true);
    }
    CarArt::draw(cr, 250, 180, 220, 104, 0, 0, true);
    DotFont::draw(cr, 36, 230, "LCD", 6, {DotFont::Kind::Lcd});
    DotFont::draw(cr, 560, 230, "RACER", 4.4, {DotFont::Kind::Lcd});
    return picture;
}

} // namespace

void TitleArt::addLogos(Artwork& art) {
    art.tree.writePng("Splash/logo_tandora_color.png", makerLogoColour());
    art.tree.writePng("BigImage/Title/logo_tandora_1color.png", makerLogoLcd());
    art.tree.writePng("BigImage/Title/logo_rovix.png", gameLogo());
}

} // namespace assetgen
