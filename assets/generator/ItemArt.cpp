/*
 * Draws two pictures for each catalog slot from one table: a 300 px colour tile and a small
 * liquid-crystal icon. The shape helpers only lay down a cairo path and leave the painting to the
 * caller, so the same heart, battery and watch serve both pictures at different sizes. The slot's
 * kind picks the shape, and its badge then adds an amount or an infinity sign underneath. The slot
 * index also becomes the number in the file names, so the order of the table is part of the
 * output.
 */
#include "ItemArt.h"

#include "DotFont.h"
#include "Layout.h"
#include "Lcd.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace assetgen {
namespace {

using Kind = ItemArt::Kind;

// The position in the table is the slot number: entry 8 is the battery item with badge "50", entry
// 9 the unlimited one. A slot without an amount needs "" and not a null pointer, because the
// drawing code reads badge[0] directly.
constexpr ItemArt::Slot kSlots[ItemArt::kSlotCount] = {
    {Kind::GameWatchApp, "", 0}, {Kind::Continue, "1", 0},  {Kind::Continue, "3", 0},
    {Kind::Continue, "5", 0},    {Kind::Continue, "10", 0}, {Kind::Battery, "5", 0},
    {Kind::Battery, "10", 0},    {Kind::Battery, "20", 0},  {Kind::Battery, "50", 0},
    {Kind::Battery, "*", 0},     {Kind::Skin, "", 0},       {Kind::Skin, "", 1},
    {Kind::Skin, "", 2},         {Kind::Skin, "", 3},       {Kind::WatchFaceApp, "", 0},
};

// Colours of the skins' cases, as on the watch bodies.
constexpr Rgba kSkinColours[4][2] = {
    {{0.86, 0.87, 0.89}, {0.47, 0.49, 0.53}},
    {{0.30, 0.31, 0.33}, {0.07, 0.07, 0.08}},
    {{0.95, 0.84, 0.52}, {0.60, 0.45, 0.16}},
    {{0.45, 0.67, 0.92}, {0.10, 0.27, 0.52}},
};

// Starts at the bottom tip, runs up the left lobe to the notch at cy - 0.45 r and comes back down
// the right lobe. With r = 26 the tip lies 23.4 px below cy.
void heart(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy + r * 0.9);
    cairo_curve_to(cr, cx - r * 1.4, cy - r * 0.1, cx - r * 0.7, cy - r * 1.1, cx, cy - r * 0.45);
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.1, cx + r * 1.4, cy - r * 0.1, cx, cy + r * 0.9);
    cairo_close_path(cr);
}

// Under the even-odd rule the outer box is painted, the box inside it becomes a hole, and the
// cells within that hole are painted again. `fill` is the number of charged cells, 0 to 4. The
// rule stays set on the context afterwards.
void battery(cairo_t* cr, double cx, double cy, double w, double h, int fill) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    lcd::roundedRect(cr, cx - w / 2, cy - h / 2, w - w * 0.1, h, h * 0.15);
    lcd::roundedRect(cr, cx - w / 2 + h * 0.12, cy - h / 2 + h * 0.12, w - w * 0.1 - h * 0.24, h - h * 0.24,
                     h * 0.06);
    // The body takes 90% of w and the terminal the last 10%, so the whole battery is centred on
    // cx.
    cairo_rectangle(cr, cx + w / 2 - w * 0.1, cy - h * 0.2, w * 0.1, h * 0.4);
    // Room for four cells: at w = 60 and h = 32 it is 54 - 14.08 = 39.92, a step of 9.98 px with
    // each cell 8.06 px wide.
    const double inner = w - w * 0.1 - h * 0.44;
    for (int cell = 0; cell < fill; ++cell) {
        cairo_rectangle(cr, cx - w / 2 + h * 0.22 + cell * inner / 4, cy - h / 2 + h * 0.22,
                        inner / 4 - h * 0.06, h - h * 0.44);
    }
}

// The second rectangle is the screen, left open by the even-odd rule. It sits a little above the
// middle, from cy - 0.30 h to cy + 0.22 h.
void watchShape(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    lcd::roundedRect(cr, cx - w / 2, cy - h / 2, w, h, h * 0.22);
    lcd::roundedRect(cr, cx - w * 0.30, cy - h * 0.30, w * 0.60, h * 0.52, h * 0.05);
}

// Gives "x5" for the badge "5". The unlimited badge yields no text because the callers draw it as
// a stroked infinity sign.
std::string badgeText(const ItemArt::Slot& slot) {
    if (slot.badge[0] == '*') {
        return "";
    }
    return slot.badge[0] ? std::string("x") + slot.badge : "";
}

// Paints the button-like background. It ends with a fill that clears the path, so the caller can
// begin its own shape at once.
void tile(cairo_t* cr, double size, const Rgba& light, const Rgba& dark) {
    lcd::roundedRect(cr, 10, 10, size - 20, size - 20, 48);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 10, 0, size - 10);
    cairo_pattern_add_color_stop_rgb(gradient, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, gradient);
    // Keeps the path so that the border below can stroke the same outline.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this one can be released while the
    // gradient is still the source.
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // A faint white gloss over the upper part; for size 300 it covers y = 22 to about 137.
    lcd::roundedRect(cr, 22, 22, size - 44, (size - 44) * 0.45, 36);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
}

// Four curves that begin and end at the centre, right loop first. The loops reach 1.6 r to each
// side, so r = 8 gives a sign 25.6 px wide before the line width is added.
void infinityStroke(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.9, cx + r * 1.6, cy - r * 0.8, cx + r * 1.6, cy);
    cairo_curve_to(cr, cx + r * 1.6, cy + r * 0.8, cx + r * 0.6, cy + r * 0.9, cx, cy);
    cairo_curve_to(cr, cx - r * 0.6, cy - r * 0.9, cx - r * 1.6, cy - r * 0.8, cx - r * 1.6, cy);
    cairo_curve_to(cr, cx - r * 1.6, cy + r * 0.8, cx - r * 0.6, cy + r * 0.9, cx, cy);
}

Canvas lcdIcon(int index) {
    const ItemArt::Slot& slot = ItemArt::slot(index);
    const int size = layout::kItemSlotSize;
    Canvas picture(size, size);
    cairo_t* cr = picture.cr();
    // An amount needs room below, so the shape moves up to y = 30: the heart then ends at 53.4,
    // and the text runs from 58 to 77.6 of the 80 px. The unlimited sign is low enough to leave
    // the battery at 40, where it ends at 56.
    const double cy = slot.badge[0] && slot.badge[0] != '*' ? 30 : 40;
    switch (slot.kind) {
    case Kind::Continue:
        lcd::segment(
            cr, [&](cairo_t* c) { heart(c, 40, cy, 26); }, true);
        break;
    case Kind::Battery:
        lcd::segment(
            cr, [&](cairo_t* c) { battery(c, 40, cy, 60, 32, 4); }, true);
        break;
    // The four skins and the game-watch slot share one icon; the skin number plays no part here.
    case Kind::Skin:
    case Kind::GameWatchApp:
        lcd::segment(
            cr, [&](cairo_t* c) { watchShape(c, 40, cy, 56, 48); }, true);
        break;
    case Kind::WatchFaceApp:
        lcd::segment(
            cr,
            [&](cairo_t* c) {
                cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_arc(c, 40, cy, 28, 0, 2 * M_PI);
                // Without a new sub-path cairo would join the two circles with a straight line.
                cairo_new_sub_path(c);
                cairo_arc(c, 40, cy, 20, 0, 2 * M_PI);
            },
            true);
        break;
    }
    if (slot.badge[0] == '*') {
        lcd::strokeSegment(
            cr, [&](cairo_t* c) { infinityStroke(c, 40, 70, 8); }, 4, true);
    } else if (!badgeText(slot).empty()) {
        DotFont::drawCentred(cr, 40, 58, badgeText(slot), 2.8, {DotFont::Kind::Lcd});
    }
    return picture;
}

} // namespace

// The index is not checked and must lie in 0 to kSlotCount - 1. The reference points into a
// constant table and stays valid for the whole run.
const ItemArt::Slot& ItemArt::slot(int index) {
    return kSlots[index];
}

Canvas ItemArt::shopPicture(int index) {
    const Slot& slot = kSlots[index];
    const double size = 300;
    Canvas picture(static_cast<int>(size), static_cast<int>(size));
    cairo_t* cr = picture.cr();
    const Rgba white{1, 1, 1, 0.95};
    switch (slot.kind) {
    case Kind::Continue:
        tile(cr, size, {0.40, 0.85, 0.45}, {0.06, 0.42, 0.16});
        heart(cr, 150, 130, 80);
        lcd::setColor(cr, white);
        cairo_fill(cr);
        break;
    case Kind::Battery:
        tile(cr, size, {1.00, 0.78, 0.30}, {0.72, 0.36, 0.04});
        battery(cr, 150, 128, 190, 104, 4);
        lcd::setColor(cr, white);
        cairo_fill(cr);
        break;
    case Kind::Skin:
        tile(cr, size, {0.30, 0.32, 0.36}, {0.10, 0.11, 0.13});
        watchShape(cr, 150, 150, 200, 170);
        {
            // The gradient spans exactly the height of the case, 150 - 85 to 150 + 85. slot.skin
            // picks the colour pair and must be 0 to 3.
            cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 65, 0, 235);
            const Rgba& light = kSkinColours[slot.skin][0];
            const Rgba& dark = kSkinColours[slot.skin][1];
            cairo_pattern_add_color_stop_rgb(gradient, 0, light.r, light.g, light.b);
            cairo_pattern_add_color_stop_rgb(gradient, 1, dark.r, dark.g, dark.b);
            cairo_set_source(cr, gradient);
            cairo_fill(cr);
            cairo_pattern_destroy(gradient);
        }
        // Fills the opening that watchShape left for the screen: 150 - 0.30 * 200 = 90 and 150 -
        // 0.30 * 170 = 99. These numbers have to follow any change to the shape's size or
        // proportions.
        lcd::roundedRect(cr, 90, 99, 120, 88, 8);
        lcd::setColor(cr, lcd::kGlassTop);
        cairo_fill(cr);
        break;
    case Kind::GameWatchApp:
        tile(cr, size, {0.35, 0.80, 0.78}, {0.05, 0.36, 0.40});
        watchShape(cr, 150, 140, 210, 170);
        lcd::setColor(cr, white);
        cairo_fill(cr);
        DotFont::drawCentred(cr, 150, 125, "GAME", 5, {DotFont::Kind::Solid, {1, 1, 1, 1}});
        break;
    case Kind::WatchFaceApp:
        tile(cr, size, {0.55, 0.62, 0.95}, {0.20, 0.18, 0.52});
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_arc(cr, 150, 140, 95, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 150, 140, 78, 0, 2 * M_PI);
        lcd::setColor(cr, white);
        cairo_fill(cr);
        // The hands are stroked with the white still set from filling the ring.
        cairo_set_line_width(cr, 10);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 150, 140);
        cairo_line_to(cr, 150, 85);
        cairo_move_to(cr, 150, 140);
        cairo_line_to(cr, 190, 160);
        cairo_stroke(cr);
        break;
    }
    const DotFont::Style badgeStyle{DotFont::Kind::Solid, {1, 1, 1, 1}, {0, 0, 0, 0.85}, 5, 0.92};
    // The sign is stroked twice along one path, dark at 20 px and then white at 11 px, which
    // leaves a dark edge of 4.5 px on each side. The order matters, since the wide stroke would
    // cover the narrow one.
    if (slot.badge[0] == '*') {
        cairo_save(cr);
        infinityStroke(cr, 150, 238, 30);
        cairo_set_line_width(cr, 20);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 11);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (!badgeText(slot).empty()) {
        DotFont::drawCentred(cr, 150, 210, badgeText(slot), 8, badgeStyle);
    }
    return picture;
}

// Index 7 gives itemshop_item_07.png on sheet 6 and alam_item_07.png on sheet 5.
void ItemArt::addItems(Artwork& art) {
    for (int index = 0; index < kSlotCount; ++index) {
        char name[40];
        std::snprintf(name, sizeof name, "itemshop_item_%02d.png", index);
        art.sheet(6).add(name, shopPicture(index));
        std::snprintf(name, sizeof name, "alam_item_%02d.png", index);
        art.sheet(5).add(name, lcdIcon(index));
    }
}

} // namespace assetgen
