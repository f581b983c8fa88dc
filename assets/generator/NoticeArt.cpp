/*
 * Draws the notices, start signals and continue beam on canvases of their own and adds them to
 * sheets 2, 3 and 4. Notices take their sizes from the layout tables, so one drawing routine
 * produces a picture for each of four rows. Lamps and stars go through the LCD segment painter,
 * while the frames around them are stroked directly in ink and so have no ghost or shadow.
 */
#include "NoticeArt.h"

#include "DotFont.h"
#include "Layout.h"
#include "Lcd.h"
#include "SevenSegment.h"

#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

constexpr DotFont::Style kLcdText{DotFont::Kind::Lcd};

struct NoticeText {
    const char* stem;
    const char* text;
};
constexpr NoticeText kNotices[] = {
    {"notice_great", "GREAT!"},  {"notice_awesome", "AWESOME!"},  {"notice_crazy", "CRAZY!"},
    {"notice_ohgod", "OH GOD!"}, {"notice_levelup", "LEVEL UP!"},
};

// Walks ten points 36 degrees apart, starting straight up, and alternates between radius `r` and
// 0.45 `r` to form five tips. It only builds the path; painting is up to the caller.
void star(cairo_t* c, double cx, double cy, double r) {
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? r : r * 0.45;
        const double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
        if (i == 0) {
            cairo_move_to(c, x, y);
        } else {
            cairo_line_to(c, x, y);
        }
    }
    cairo_close_path(c);
}

Canvas noticePicture(const std::string& text, int row) {
    // `row` indexes both layout tables, so it must stay within them; `addNotices` passes 0 to 3.
    const layout::RowBox& box = layout::kCarRows[row];
    const int width = layout::kNoticeWidth[row];
    Canvas picture(width, box.spriteHeight);
    cairo_t* cr = picture.cr();
    const double artHeight = box.artHeight;
    const double top = box.spriteHeight - box.artBottomMargin - artHeight;
    // A banner with a star on each end, and the text inside.
    const double starRadius = artHeight * 0.34;
    // Each star spans from 2 px inside the picture's edge to its diameter plus 2, so the frame
    // begins 4 px further in.
    const double bannerLeft = starRadius * 2 + 6;
    const double bannerWidth = width - 2 * bannerLeft;
    const double line = std::fmax(2.5, artHeight * 0.04);
    cairo_save(cr);
    lcd::roundedRect(cr, bannerLeft, top + line, bannerWidth, artHeight - 2 * line, artHeight * 0.2);
    lcd::setColor(cr, lcd::kInk);
    cairo_set_line_width(cr, line * 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    lcd::segment(
        cr, [&](cairo_t* c) { star(c, starRadius + 2, top + artHeight / 2, starRadius); }, true);
    lcd::segment(
        cr, [&](cairo_t* c) { star(c, width - starRadius - 2, top + artHeight / 2, starRadius); }, true);
    // Takes the largest pitch that fits both ways, counting 6 dots per character less the last
    // gap, and 7 dots of height. "GREAT!" has 6 characters and so needs 35 pitches of width. The
    // multiples of `line` keep the text off the frame.
    const double pitch =
        std::fmin((bannerWidth - 6 * line) / (6.0 * text.size() - 1), (artHeight - 8 * line) / 7);
    DotFont::drawCentred(cr, width / 2.0, top + (artHeight - DotFont::height(pitch)) / 2, text, pitch,
                         kLcdText);
    return picture;
}

Canvas lampPicture(int litLamps) {
    Canvas picture(480, 160);
    cairo_t* cr = picture.cr();
    cairo_save(cr);
    lcd::roundedRect(cr, 20, 14, 440, 132, 30);
    lcd::setColor(cr, lcd::kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (int lamp = 0; lamp < 3; ++lamp) {
        const double cx = 100 + lamp * 140;
        lcd::segment(
            cr,
            [&](cairo_t* c) {
                // With the even-odd rule the small circle inside the lamp becomes a hole that
                // looks like a highlight. The rule is set inside the callback so that it applies
                // to each layer and is undone by that layer's restore.
                cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_arc(c, cx, 80, 48, 0, 2 * M_PI);
                cairo_new_sub_path(c);
                cairo_arc(c, cx - 14, 66, 10, 0, 2 * M_PI);
            },
            lamp < litLamps);
    }
    return picture;
}

Canvas textPicture(int width, int height, const std::string& text, double pitch) {
    Canvas picture(width, height);
    DotFont::drawCentred(picture.cr(), width / 2.0, (height - DotFont::height(pitch)) / 2, text, pitch,
                         kLcdText);
    return picture;
}

} // namespace

void NoticeArt::addNotices(Artwork& art) {
    for (const NoticeText& notice : kNotices) {
        for (int row = 0; row < 4; ++row) {
            char name[48];
            std::snprintf(name, sizeof name, "%s_%d.png", notice.stem, row);
            art.sheet(2).add(name, noticePicture(notice.text, row));
        }
    }
}

void NoticeArt::addStartSignals(Artwork& art) {
    SpriteSheet& sheet = art.sheet(3);
    for (int lamps = 0; lamps <= 3; ++lamps) {
        char name[32];
        std::snprintf(name, sizeof name, "signal_lamp_%d.png", lamps);
        sheet.add(name, lampPicture(lamps));
    }
    for (int digit = 1; digit <= 3; ++digit) {
        Canvas picture(96, 112);
        SevenSegment::draw(picture.cr(), 4, 2, 88, 108, digit, {14, 2, 0.08});
        char name[32];
        std::snprintf(name, sizeof name, "signal_%d.png", digit);
        sheet.add(name, std::move(picture));
    }
    sheet.add("signal_ready.png", textPicture(360, 96, "READY", 12));
    sheet.add("signal_start.png", textPicture(420, 104, "START", 14));
}

void NoticeArt::addContinueBeam(Artwork& art) {
    // One pixel wide: the continue animation stretches it over the window.
    Canvas beam(1, 64);
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, 0, 0, 64);
    // The stops mirror each other around the middle, y 32: transparent at both ends, a pale tint
    // at 0.4 and 0.6, and opaque white at 0.5.
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, 0.85, 1, 0.95, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.6, 0.85, 1, 0.95, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0);
    cairo_set_source(beam.cr(), glow);
    cairo_paint(beam.cr());
    // The context holds its own reference to the pattern; this drops the one from its creation.
    cairo_pattern_destroy(glow);
    art.sheet(4).add("delete_car_line.png", std::move(beam));
}

} // namespace assetgen
