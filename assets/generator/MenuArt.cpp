/*
 * Draws the menu pictures as dot-matrix text and a few hand-drawn segments, and files them under
 * their frame names in sheet 3. The add methods choose texts and names, while the helpers each
 * return a finished Canvas for the sheet. The names must match those in RequiredNames::frames
 * letter for letter, since checkRequiredNames throws when one is absent.
 */
#include "MenuArt.h"

#include "DotFont.h"
#include "Lcd.h"
#include "SevenSegment.h"

#include <cstdio>

namespace assetgen {
namespace {

constexpr DotFont::Style kLcdText{DotFont::Kind::Lcd};
constexpr double kRowPitch = 7;
constexpr int kRowWidth = 520;
constexpr int kRowHeight = 56;

// Centres the text both ways; the vertical margin is half of what the dots leave free at this
// pitch.
Canvas textPicture(int width, int height, const std::string& text, double pitch) {
    Canvas picture(width, height);
    DotFont::drawCentred(picture.cr(), width / 2.0, (height - DotFont::height(pitch)) / 2, text, pitch,
                         kLcdText);
    return picture;
}

// An option row: its label on the left, its value ending at `valueRight`.
Canvas optionRow(const std::string& label, const std::string& value, double valueRight = kRowWidth - 4) {
    Canvas picture(kRowWidth, kRowHeight);
    cairo_t* cr = picture.cr();
    const double y = (kRowHeight - DotFont::height(kRowPitch)) / 2;
    DotFont::draw(cr, 4, y, label, kRowPitch, kLcdText);
    // Starting the value at its right limit less its own width makes values of different length,
    // such as ON and OFF, end at the same x, by default 520 - 4 = 516.
    DotFont::draw(cr, valueRight - DotFont::width(value, kRowPitch), y, value, kRowPitch, kLcdText);
    return picture;
}

// `none` wins over `litBars`: it puts two dashes at the right and leaves out the speaker and bars.
// Otherwise each part is painted at every level, as a ghost when unlit, so the pictures for 0 to 4
// differ only in what is lit.
Canvas soundRow(int litBars, bool none) {
    Canvas picture(kRowWidth, kRowHeight);
    cairo_t* cr = picture.cr();
    const double y = (kRowHeight - DotFont::height(kRowPitch)) / 2;
    DotFont::draw(cr, 4, y, "SOUND", kRowPitch, kLcdText);
    if (none) {
        DotFont::draw(cr, kRowWidth - 4 - DotFont::width("--", kRowPitch), y, "--", kRowPitch, kLcdText);
        return picture;
    }
    // A speaker and four rising bars; value 0 is the muted speaker.
    lcd::segment(
        cr,
        [&](cairo_t* c) {
            // The outline is symmetrical about y = 28, the middle of the 56 px row.
            cairo_move_to(c, 262, 22);
            cairo_line_to(c, 274, 22);
            cairo_line_to(c, 290, 8);
            cairo_line_to(c, 290, 48);
            cairo_line_to(c, 274, 34);
            cairo_line_to(c, 262, 34);
            cairo_close_path(c);
        },
        true);
    lcd::strokeSegment(
        cr,
        [&](cairo_t* c) {
            // Two separate strokes in one path form the cross, which is lit only at level 0.
            cairo_move_to(c, 300, 16);
            cairo_line_to(c, 322, 40);
            cairo_move_to(c, 322, 16);
            cairo_line_to(c, 300, 40);
        },
        5, litBars == 0);
    for (int bar = 0; bar < 4; ++bar) {
        // The bars are 14, 24, 34 and 44 px high and stand on y = 50, so the tallest starts at y =
        // 6; the last one spans x = 478 to 508. Level 2 lights bars 0 and 1.
        const double height = 14 + bar * 10;
        const double x = 352 + bar * 42;
        lcd::segment(
            cr, [&](cairo_t* c) { lcd::roundedRect(c, x, 50 - height, 30, height, 3); }, bar < litBars);
    }
    return picture;
}

Canvas cursor() {
    // The arrow reaches x = 58 and y = 44, so its 3 px shadow ends at 61 and 47, just inside the
    // picture.
    Canvas picture(64, 48);
    lcd::segment(
        picture.cr(),
        [](cairo_t* c) {
            cairo_move_to(c, 6, 24);
            cairo_line_to(c, 34, 4);
            cairo_line_to(c, 34, 16);
            cairo_line_to(c, 58, 16);
            cairo_line_to(c, 58, 32);
            cairo_line_to(c, 34, 32);
            cairo_line_to(c, 34, 44);
            cairo_close_path(c);
        },
        true);
    return picture;
}

// Draws one seven-segment digit with a dot at its lower right; addRankingScreen passes 1 to 5, so
// a single digit is enough.
Canvas positionNumber(int position) {
    Canvas picture(48, 40);
    SevenSegment::draw(picture.cr(), 2, 1, 30, 38, position, {5, 1, 0.06});
    lcd::segment(
        picture.cr(), [](cairo_t* c) { lcd::roundedRect(c, 36, 31, 7, 7, 2); }, true);
    return picture;
}

} // namespace

void MenuArt::addOptionScreen(Artwork& art) {
    SpriteSheet& sheet = art.sheet(3);
    sheet.add("option_backlight_on.png", optionRow("LIGHT", "ON"));
    sheet.add("option_backlight_off.png", optionRow("LIGHT", "OFF"));
    sheet.add("option_alwaysonlcd_on.png", optionRow("STAY ON", "YES"));
    sheet.add("option_alwaysonlcd_off.png", optionRow("STAY ON", "NO"));
    // This is not the same as level 0, which shows the crossed speaker and four ghost bars.
    sheet.add("option_sound_none.png", soundRow(0, true));
    for (int level = 0; level <= 4; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "option_sound_%d.png", level);
        sheet.add(name, soundRow(level, false));
    }
    // The level box stands 544 px right of the row, so the mode name ends before it.
    sheet.add("option_mode_easy.png", optionRow("MODE", "EASY", 500));
    sheet.add("option_mode_normal.png", optionRow("MODE", "NORMAL", 500));
    sheet.add("option_mode_hard.png", optionRow("MODE", "HARD", 500));
    sheet.add("option_exit_ok.png", optionRow("END RACE", ""));
    sheet.add("option_cursor.png", cursor());
    sheet.add("option_options.png", textPicture(400, 72, "OPTIONS", 9));
}

void MenuArt::addRateScreen(Artwork& art) {
    SpriteSheet& sheet = art.sheet(3);
    sheet.add("rate_ratethisapp.png", textPicture(480, kRowHeight, "RATE NOW", kRowPitch));
    sheet.add("rate_nothanks.png", textPicture(480, kRowHeight, "NO THANKS", kRowPitch));
    // Two lines share this picture, 60 px apart and centred on half of its 620 px width.
    Canvas subject(620, 120);
    DotFont::drawCentred(subject.cr(), 310, 4, "LIKE THE GAME?", 7, kLcdText);
    DotFont::drawCentred(subject.cr(), 310, 64, "PLEASE RATE IT", 7, kLcdText);
    sheet.add("rate_subject.png", std::move(subject));
}

void MenuArt::addRankingScreen(Artwork& art) {
    SpriteSheet& sheet = art.sheet(3);
    sheet.add("ranking_txt.png", textPicture(400, 72, "RANKING", 9));
    for (int position = 1; position <= 5; ++position) {
        char name[32];
        std::snprintf(name, sizeof name, "ranking_%d.png", position);
        sheet.add(name, positionNumber(position));
    }
    sheet.add("ranking_kmh.png", textPicture(88, 32, "km/h", 3.6));
}

void MenuArt::addTitlePrompt(Artwork& art) {
    // The game stands the prompt 1 pixel above the strip's lower edge, on the strip's printed frame; the
    // letters sit in the top of a taller picture, so they stand inside the frame.
    constexpr double kPitch = 6;
    constexpr int kLift = 10;
    // The 10 extra rows stay empty under the letters and raise them by that much above the
    // picture's lower edge. The cast drops any fraction of a pixel, which those rows absorb.
    Canvas prompt(480, static_cast<int>(DotFont::height(kPitch)) + kLift);
    DotFont::drawCentred(prompt.cr(), 240, 0, "PRESS ANY KEY", kPitch, kLcdText);
    art.sheet(3).add("pressanykeystart.png", std::move(prompt));
}

} // namespace assetgen
