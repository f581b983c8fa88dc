#include "HudArt.h"

#include "CarArt.h"
#include "DotFont.h"
#include "Layout.h"
#include "Lcd.h"
#include "SevenSegment.h"

#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

constexpr DotFont::Style kLcdText{DotFont::Kind::Lcd};
// Between the speed read-out's last digit and its "KM/H" legend.
constexpr double kSpeedLegendGap = 10;

void printedOutline(cairo_t* cr, double x, double y, double w, double h, double radius, double width) {
    cairo_save(cr);
    lcd::roundedRect(cr, x, y, w, h, radius);
    lcd::setColor(cr, lcd::kInk);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

Canvas boxedText(int width, int height, const std::string& text, double pitch) {
    Canvas picture(width, height);
    cairo_t* cr = picture.cr();
    printedOutline(cr, 2, 2, width - 4, height - 4, 8, 3);
    DotFont::drawCentred(cr, width / 2.0, (height - DotFont::height(pitch)) / 2, text, pitch, kLcdText);
    return picture;
}

Canvas digitGlyph(int width, int height, int digit, const SevenSegmentStyle& style) {
    Canvas picture(width, height);
    SevenSegment::draw(picture.cr(), 1, 1, width - 2, height - 2, digit, style);
    return picture;
}

// A colon (or a decimal point when `points` is 1) whose dots sit `dotX` from the left.
Canvas dots(int width, int height, double dotX, double dotSize, int points) {
    Canvas picture(width, height);
    cairo_t* cr = picture.cr();
    for (int i = 0; i < points; ++i) {
        const double y = points == 1 ? height - dotSize - 2 : height * (i == 0 ? 0.30 : 0.66) - dotSize / 2;
        lcd::segment(
            cr, [&](cairo_t* c) { lcd::roundedRect(c, dotX, y, dotSize, dotSize, dotSize * 0.25); }, true);
    }
    return picture;
}

// A glint: a long horizontal streak crossed by short rays, low enough to leave the gauge's legend above it
// clear and high enough to keep off the bars under it.
Canvas flash() {
    Canvas picture(layout::kFlashWidth, layout::kFlashHeight);
    cairo_t* cr = picture.cr();
    const double cx = layout::kFlashWidth / 2.0;
    const double cy = layout::kFlashHeight / 2.0;
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * M_PI / 4;
        const bool across = ray % 4 == 0;
        const double inner = across ? 8 : 6;
        const double outer = across ? 29 : 12;
        lcd::strokeSegment(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, cx + inner * std::cos(angle), cy + inner * std::sin(angle));
                cairo_line_to(c, cx + outer * std::cos(angle), cy + outer * std::sin(angle));
            },
            across ? 4 : 3, true);
    }
    lcd::segment(
        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, 4, 0, 2 * M_PI); }, true);
    return picture;
}

Canvas levelBox() {
    Canvas picture(88, 52);
    cairo_t* cr = picture.cr();
    printedOutline(cr, 2, 2, 84, 48, 8, 3);
    DotFont::draw(cr, 8, 19, "LV", 2, kLcdText);
    return picture;
}

// The player's own car, a picture of its own that the play screen centres on the pad's open top.
Canvas playerCar() {
    Canvas picture(layout::kPlayerCarWidth, layout::kPlayerCarHeight);
    const double carWidth = layout::kPlayerCarWidth - 8;
    CarArt::drawPlayerCar(picture.cr(), 4, 2, carWidth, layout::kPlayerCarHeight - 6);
    return picture;
}

Canvas padBase() {
    Canvas picture(layout::kPadWidth, layout::kPadHeight);
    cairo_t* cr = picture.cr();
    // The printed frame of the instrument band, open at the top where the player's car sits on it.
    const double top = layout::kPlayerCarHeight + 4;
    // The speed read-out's digits reach up to the band's top edge, and its legend follows them: the edge
    // breaks for both, so that no digit touches the printed line.
    const double digitsLeft = layout::kSpeedRight - layout::kSpeedDigits * layout::kSmallDigitWidth;
    const double gapLeft = digitsLeft - 8;
    const double gapRight = layout::kSpeedRight + kSpeedLegendGap + DotFont::width("KM/H", 3.5) + 8;
    cairo_save(cr);
    lcd::setColor(cr, lcd::kInk);
    cairo_set_line_width(cr, 3);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, layout::kPadWidth, layout::kPadHeight);
    cairo_rectangle(cr, gapLeft, 0, gapRight - gapLeft, top + 4);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    lcd::roundedRect(cr, 4, top, layout::kPadWidth - 8, layout::kPadHeight - top - 2, 14);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Separator between the gauge and the read-outs.
    cairo_move_to(cr, 364, top + 10);
    cairo_line_to(cr, 364, layout::kPadHeight - 12);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Legend of the speed read-out, right of its digits.
    DotFont::draw(cr, layout::kSpeedRight + kSpeedLegendGap, layout::kPadHeight - 136, "KM/H", 3.5, kLcdText);
    // Legend of the gauge, above its short bars (the tall ones on the right reach the top of the band) and
    // above the flash that lights under it after each speed step.
    const double legendTop =
        layout::kPadHeight - layout::kFlashY - layout::kFlashHeight - 5 - DotFont::height(3);
    DotFont::draw(cr, 50, legendTop, "SPEED", 3, kLcdText);
    return picture;
}

} // namespace

Canvas HudArt::gauge(int litBars) {
    Canvas picture(320, 136);
    cairo_t* cr = picture.cr();
    for (int bar = 0; bar < 10; ++bar) {
        const double height = 26 + bar * 11.5;
        const double x = 6 + bar * 22.5;
        const double bottom = 130;
        lcd::segment(
            cr,
            [&](cairo_t* c) {
                // Each bar leans forward a little, like a tachometer sweep.
                cairo_move_to(c, x, bottom);
                cairo_line_to(c, x + 4, bottom - height);
                cairo_line_to(c, x + 22, bottom - height);
                cairo_line_to(c, x + 18, bottom);
                cairo_close_path(c);
            },
            bar < litBars);
    }
    return picture;
}

Canvas HudArt::smallDigit(int digit) {
    return digitGlyph(layout::kSmallDigitWidth, layout::kSmallDigitHeight, digit, {4.2, 0.9, 0.07});
}

void HudArt::addPad(Artwork& art) {
    SpriteSheet& sheet = art.sheet(0);
    sheet.add("dot.png", Canvas(4, 4));
    sheet.add("interface.png", padBase());
    sheet.add("player_car.png", playerCar());
    for (int bars = 0; bars <= 10; ++bars) {
        char name[32];
        std::snprintf(name, sizeof name, "speedgage_%02d.png", bars);
        sheet.add(name, gauge(bars));
    }
    sheet.add("flash.png", flash());
    sheet.add("speed_max.png", boxedText(84, 36, "MAX", 4));
    sheet.add("level_box.png", levelBox());
    sheet.add("ranking_easy.png", boxedText(160, 48, "EASY", 4));
    sheet.add("ranking_normal.png", boxedText(160, 48, "NORMAL", 4));
    sheet.add("ranking_hard.png", boxedText(160, 48, "HARD", 4));
}

void HudArt::addDigits(Artwork& art) {
    char name[40];
    for (int digit = 0; digit <= 9; ++digit) {
        std::snprintf(name, sizeof name, "num_small_%d.png", digit);
        art.sheet(0).add(name, smallDigit(digit));
        std::snprintf(name, sizeof name, "num_time_%d.png", digit);
        art.sheet(5).add(name, digitGlyph(56, layout::kClockHeight, digit, {9, 1.5, 0.06}));
        std::snprintf(name, sizeof name, "num_countdown_%d.png", digit);
        art.sheet(5).add(name, digitGlyph(28, 36, digit, {4.5, 0.9, 0.06}));
    }
    art.sheet(0).add("num_small_comma.png", dots(12, layout::kSmallDigitHeight, 2, 6, 1));
    Canvas km(36, layout::kSmallDigitHeight);
    DotFont::draw(km.cr(), 2, layout::kSmallDigitHeight - DotFont::height(3) - 2, "km", 3, kLcdText);
    art.sheet(0).add("num_small_km.png", std::move(km));

    // The clock's colon shows at x = 116 of a row whose ':' slot starts at 112; the countdown's at 59 of 56.
    art.sheet(5).add("num_time_sec.png", dots(24, 69, 2, 10, 2));
    art.sheet(5).add("num_countdown_sec.png", dots(12, 36, 1, 6, 2));
    Canvas am(50, 36), pm(50, 36);
    DotFont::draw(am.cr(), 3, 4, "AM", 4, kLcdText);
    DotFont::draw(pm.cr(), 3, 4, "PM", 4, kLcdText);
    art.sheet(5).add("num_time_am.png", std::move(am));
    art.sheet(5).add("num_time_pm.png", std::move(pm));
}

} // namespace assetgen
